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
        Sound,      // complete, from a sound source: it may replace the final file
        Failed,     // not written, or without content
        Incomplete, // written, but shorter than the content, from a damaged source ("Eksik")
        Warning,    // complete, but the source was damaged or held less than its header claimed ("Uyarı")
    };
    Kind kind = Kind::Sound;
    QStringList reason; // what the user reads for every kind but Sound
};

// What ffmpeg said about damage while it read the source: corrupt packets,
// a partial file, decoding errors, invalid data. The first such line lies
// between the output times of the progress reports around it: fromSeconds
// of the last one before (0 before any), toSeconds of the first one after
// (nothing when none followed).
struct ReadingDamage
{
    int lines = 0;
    double fromSeconds = 0;
    std::optional<double> toSeconds;
};
ReadingDamage CountReadingDamage(const QStringList &output);

// The lengths a verdict compares, in seconds: the job's expected length (from
// the probe, else ffmpeg's "Duration: "), the written one (the end of the
// last frame: the time of ffmpeg's last progress report plus one frame) and
// the frame the slack is counted in: the longer of an output frame and a
// source frame at the output's pace.
struct OutputLengths
{
    std::optional<double> expected;
    std::optional<double> written;
    double frameSeconds = 0.04;
};

// ffmpeg's lines saying that it could not write its output ("Error writing
// trailer", "No space left on device" …).
QStringList WriteFailureLines(const QStringList &output);

// Why ffmpeg could not write its output, as the user reads it: a sentence,
// then ffmpeg's lines about it, at most maxLines in all; empty when nothing
// says so.
QStringList WriteFailureReason(const QStringList &output, int maxLines);

// Whether the written length falls short of the expected one by more than two
// frames and a tenth of a second. With the expected length exact (from the
// probe) the output may still end up to one frame early: the canvas stops
// with the video's last frame, not with its end, so a 1 fps clip at half
// speed loses its last (two-second) frame; sound frames (21-26 ms) and muxer
// rounding add some milliseconds. Two frames and 0.1 s hold those, while 3 %
// of a 10 s clip at 25 fps (0.3 s, beyond 0.18 s) already shows.
bool FallsShort(double writtenSeconds, double expectedSeconds, double frameSeconds);

// Flushes the file to the disk, so a full disk or a failing device shows now
// rather than after the file has replaced the earlier one. Empty when done,
// else why not, in the user's words.
QString SyncFile(const QString &path);

// Starts writing what the file holds so far to the disk, so that SyncFile at
// the end of a job waits for little more than the last moments' data. Waits
// only when the device's queue is full; does nothing to a file that is not
// there yet.
void StartWriteback(const QString &path);

// The verdict on a job whose ffmpeg ended with status 0: its output lines,
// the temporary file it wrote, the lengths and what SyncFile said of that
// file (a failed sync fails the job). An output that falls short
// after damage while reading is Incomplete; one that falls short of a source
// read without complaint (its header claimed more than it held), or is whole
// but was read with damage, is Warning; the reason says how much and where.
OutputVerdict JudgeOutput(const QStringList &output, const QString &temporaryPath,
                          const OutputLengths &lengths, const QString &notSynced);
