#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Media the probe tests need beyond TestMedia's clips, made cheaply with
// ffmpeg's lavfi sources at test time.
namespace ProbeClips {

// A tiny silent video of `frames` frames at `rate` frames per second, so a
// long duration costs only a few frames ("1/45000" spaces them 12.5 h apart).
bool MakeSparseVideo(const QString &path, int frames, const QString &rate);

// A sine tone without any video stream.
bool MakeTone(const QString &path, double seconds);

// Any other file: ffmpeg run with these arguments, the output path last.
bool MakeWith(const QString &path, const QStringList &arguments);

// The processes this test program started that have not ended.
QList<qint64> RunningChildren();

} // namespace ProbeClips
