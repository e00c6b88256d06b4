#pragma once

#include "tools/FileStatus.h"
#include "videolist/VideoEntry.h"

#include <QString>

// Whether a path can be a source, decided from the file system's answer about
// the name alone: a FIFO or a device is never opened (a reader would block
// or never end), and ffprobe is never run on one.

// Why the path cannot be read as a video, in Turkish ("bir klasör, video
// dosyası değil", "okuma izni yok", …); empty for a file this user may read.
QString SourceFileProblem(const QString &path);

// The same for a kind already asked for; a regular file is then looked at
// for the permission to read it.
QString SourceFileProblem(const QString &path, PathKind kind);

// Whether nothing is there at all (a missing file, a link leading nowhere,
// a path through a file): told as "Dosya bulunamadı" where the other
// problems are told by their reason.
bool IsMissingSource(PathKind kind);

// The entry of a source that is not probed because of its problem: only its
// path and type, and unreadable.
VideoEntry UnprobedEntry(const QString &path);

// Whether the source has a picture at all (an audio file has none; one whose
// only picture is an attached cover has one).
bool HasPicture(const VideoEntry &entry);

// Why a probed source gives no video: "Bu dosyada görüntü yok." for one
// without a picture; empty otherwise.
QString NoPictureProblem(const VideoEntry &entry);
