#pragma once

#include <QString>
#include <QStringList>

// Tiny media made at test time with ffmpeg's lavfi sources.
namespace TestMedia {

// The encoder options the test clips are made with: H.264, as fast as it goes.
QStringList QuickH264Options();

// A clip of the given length and size; with a sine tone when withAudio.
// Returns false when ffmpeg failed.
bool MakeClip(const QString &path, double seconds, bool withAudio = true, const QString &size = "320x240");

// A PNG with a transparent background and an opaque red square in the middle.
bool MakePng(const QString &path, int width = 64, int height = 48);

// Runs the system's ffprobe and returns "key=value" lines of -show_entries.
QString Probe(const QString &path, const QString &entries);

} // namespace TestMedia
