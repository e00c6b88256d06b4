#pragma once

#include "encoding/LoudnessPass.h"

#include <QSet>
#include <QString>
#include <QStringList>

// One render job: a source file, the ffmpeg arguments made for it (without
// program, "-y" and output file) and the file it is to become.
struct RenderJob
{
    QString sourcePath;
    QStringList arguments;
    QString outputPath;               // decided before the run; empty: the runner decides when the job starts
    double sourceSeconds = 0;         // the source's content length, 0 when unknown (trim check)
    double expectedSeconds = 0;       // the output's length as it is to be (ExpectedOutputSeconds), 0 unknown
    double frameSeconds = 0.04;       // how long one output frame lasts
    double sourceFrameSeconds = 0.04; // how long one source frame lasts in the output (at its speed)
    // The plan allows replacing a file found at outputPath (the user chose
    // to overwrite it). Otherwise a file appearing there meanwhile (another
    // run or shard wrote it) is left alone and the job takes the next free
    // name.
    bool replaceExisting = true;
    QStringList notes; // what the output leaves out of the source and why (subtitles)
    // "Ses Düzeyi Eşitle": the run that measures the sound before the render;
    // its values complete the arguments.
    LoudnessPass loudness;
};

// The source's file name without folder and without its last extension
// ("clip.final.mov" gives "clip.final"; a name without a dot stays whole).
QString OutputBaseName(const QString &sourcePath);

// The output folder text as it stands, "/", the name, "." and the extension.
QString OutputFilePath(const QString &outputFolder, const QString &baseName, const QString &extension);

// File systems take names of at most 255 bytes.
inline constexpr qsizetype maxFileNameBytes = 255;

// The longest start of text whose UTF-8 form takes at most maxBytes; never
// cuts a character in two.
QString Utf8Prefix(const QString &text, qsizetype maxBytes);

// baseName followed by tail (" (2).mp4", ".mp4"), the base cut at a character
// so that the whole name fits in maxFileNameBytes; numbering and extension
// always stay whole.
QString FittingFileName(const QString &baseName, const QString &tail);

// Hands out the output paths of one run. A path that is the same file as an
// earlier job's output, or as any source of the run (compared by identity, not
// by text), gets " (2)", " (3)" … before its extension, so no job overwrites
// another's result or a file that is still to be read. A file left by an
// earlier run is overwritten as usual. A name too long for the file system
// is shortened (FittingFileName).
class OutputNames
{
public:
    // A file that no output may become (a source of the run).
    void Protect(const QString &path);
    QString Claim(const QString &outputFolder, const QString &sourcePath, const QString &extension);

private:
    QSet<QString> m_claimed;
};

// Where and how the jobs of one run are written.
struct RenderTarget
{
    QString outputFolder; // as the user gave it
    QString extension;    // without a dot, e.g. "mp4"
    int timeStart = 0;    // seconds cut from the start and the end, and the
    int timeEnd = 0;      // playback speed in percent: they give each job's
    int videoSpeed = 100; // expected length
};
