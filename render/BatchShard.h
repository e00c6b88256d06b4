#pragma once

#include <QString>
#include <optional>

// One of N shares of a batch, so that N programs (on one machine or on many
// sharing the output folder) render a batch together. Jobs are dealt round
// robin in the batch's order: job i (from 0) belongs to share (i mod N) + 1,
// so every share gets a like mix of the files whatever order they come in,
// and a share's jobs are known from the job count alone, with nobody to
// coordinate the shares.
struct BatchShard
{
    int number = 1; // K, from 1
    int count = 1;  // N

    bool Holds(int jobIndex) const { return jobIndex % count == number - 1; }
};

// "K/N" with 1 ≤ K ≤ N, both decimal (no sign, no spaces); nothing for
// anything else.
std::optional<BatchShard> ParseBatchShard(const QString &text);
