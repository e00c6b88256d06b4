#pragma once

#include <QString>
#include <QStringList>

// The extension of a path from its last "." on, dot included; empty when the
// last path component has no ".".
QString FileExtension(const QString &path);

// The list's type column: the extension without its dot, letter case kept.
QString TypeText(const QString &path);

// Sorts paths as a person reads them: runs of digits as numbers (klip_2
// before klip_10), letters in the locale's order regardless of letter case.
void SortNaturally(QStringList &paths);

// The kinds of video the program takes from the add dialog, a drop and the
// command line, as lower-case extensions without the dot: every container
// ffmpeg reads that people commonly have (phones, cameras, camcorders, DVDs,
// broadcast recordings, downloads). The desktop entry's MimeType lists the
// same kinds.
const QStringList &VideoExtensions();

// Whether a path is taken as a video: one of VideoExtensions in any letter
// case (cameras write CLIP.MP4 and IMG_0001.MOV).
bool IsVideoFileName(const QString &path);

// A name filter pattern that matches the extension in any letter case on
// file systems that tell cases apart: "mov" gives "*.[mM][oO][vV]".
QString AnyCasePattern(const QString &extension);

// A path that names something other than a file (a folder, a FIFO …) and why
// it is no video, in Turkish (SourceFileProblem).
struct UnusablePath
{
    QString path;
    QString reason;
};

// Command-line paths sorted out: the video files to add, in their order, and
// those that name nothing, something that is no file, or a file of another
// kind, to be told to the user.
struct SortedPaths
{
    QStringList videos;
    QStringList missing;
    QList<UnusablePath> unusable;
    QStringList otherKinds;
};
SortedPaths SortVideoPaths(const QStringList &paths);
