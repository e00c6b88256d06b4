#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Whether a render job's output may replace the final file. ffmpeg's exit
// status alone does not tell: some muxers (Matroska in ffmpeg 5.1) exit with
// 0 after failing to write their trailer on a full disk, a trim past the end
// exits with 0 after writing nothing, and a damaged source ends early with
// 0. So the output is judged from what ffmpeg said about it and from the
// file itself; no second tool runs, so a job costs what it did.
struct OutputVerdict
{
    enum class Kind {
        Sound,      // complete: it may replace the final file
        Failed,     // not written, or without content
        Incomplete, // written, but clearly shorter than expected
    };
    Kind kind = Kind::Sound;
    QStringList reason; // what the user reads for Failed and Incomplete
};

// ffmpeg's lines saying that it could not write its output ("Error writing
// trailer", "No space left on device" …).
QStringList WriteFailureLines(const QStringList &output);

// Why ffmpeg could not write its output, as the user reads it: a sentence,
// then ffmpeg's lines about it, at most maxLines in all; empty when nothing
// says so.
QStringList WriteFailureReason(const QStringList &output, int maxLines);

// Whether the written length falls short of the expected one by more than
// the larger of 1 second and 5 %.
bool FallsShort(double writtenSeconds, double expectedSeconds);

// Flushes the file to the disk, so a full disk or a failing device shows now
// rather than after the file has replaced the earlier one. Empty when done,
// else why not, in the user's words.
QString SyncFile(const QString &path);

// The verdict on a job whose ffmpeg ended with status 0: its output lines,
// the temporary file it wrote, and the expected and written lengths in
// seconds when ffmpeg reported them.
OutputVerdict JudgeOutput(const QStringList &output, const QString &temporaryPath,
                          std::optional<double> expectedSeconds, std::optional<double> writtenSeconds);
