#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

// Looks at rendered media with the system's ffmpeg and ffprobe: stream values,
// a clean decode, and the picture of one frame.
namespace MediaCheck {

// Runs ffmpeg with these arguments (after "-v error -y"); true when it ended well.
bool RunFfmpeg(const QStringList &arguments);

// One value of one stream ("v:0", "a:1" …) as ffprobe reports it, e.g.
// "avg_frame_rate" or "duration"; empty when there is none.
QString StreamValue(const QString &path, const QString &stream, const QString &key);

// A rate or ratio text ("30000/1001", "25") as a number; 0 when unknown.
double RationalValue(const QString &text);

// The video stream's frame rate, its duration in seconds (from its last
// frame's end, so containers without a stream duration answer too) and the
// container's duration.
double VideoRate(const QString &path);
double VideoSeconds(const QString &path);
double FileSeconds(const QString &path);

// The first video frame's side data as ffprobe's compact text
// ("side_data_type=Mastering display metadata|…|max_luminance=…"); HDR10's
// metadata of HEVC and AV1 is carried there.
QString FirstFrameSideData(const QString &path);

// How many streams of a type ("audio", "video") the file has.
int StreamCount(const QString &path, const QString &type);

// What ffmpeg printed as errors while decoding the whole file; empty when clean.
QString DecodeErrors(const QString &path);

// The frame at that second as a picture; null when none could be grabbed.
QImage GrabFrame(const QString &path, double seconds);

// The smallest rectangle holding every pixel brighter than near-black: the
// picture area on a black canvas.
QRect PictureArea(const QImage &frame);

// Whether a pixel is near-black (the canvas colour).
bool IsBlack(QRgb pixel);

// The mean brightness (0 … 255) of a picture.
double MeanGrey(const QImage &frame);

} // namespace MediaCheck
