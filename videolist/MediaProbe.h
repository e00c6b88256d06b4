#pragma once

#include "tools/ToolCommand.h"
#include "tools/ToolRun.h"
#include "videolist/VideoEntry.h"

#include <QString>

struct Workspace;

// What ffprobe tells about one source file, as typed values, and the texts
// they are shown as.

// One ffprobe run that prints, as JSON, the container's times, size and
// format name and every stream: starting ffprobe costs far more than reading
// a file, so everything the list and the jobs need comes from one start.
ToolCommand MediaProbeCommand(const Workspace &ws, const QString &path);

// The entry for the file from the output of MediaProbeCommand: Caption, the
// typed values (the container's times and size, the stream fields of
// ReadStreams, the content length) and readable. Never fails: an unusable
// run gives 0 seconds, the file system's size and no picture size, and
// clears readable.
VideoEntry EntryFromProbe(const QString &path, const ToolRun &run);

// The content's length from the probed times: from the first timestamp to
// the end of the last picture or sound stream where the streams have a
// duration (mp4, MPEG-TS), else the end their DURATION tags give when the
// file has subtitles (which may outlast them), else the container's
// duration, less the start time for the
// containers whose duration counts it in (Matroska, mp4: formatName is
// ffprobe's format_name). So a 10 s clip starting at 1.4 s, at 1000 s or
// across the 33-bit wrap of MPEG-TS is 10 s in every container. 0 when
// nothing is known.
double ContentSeconds(const VideoEntry &entry, const QString &formatName);

// Runs MediaProbeCommand in the work folder, unless the probe cache
// remembers its run, and reads its output.
VideoEntry ProbeVideoFile(const Workspace &ws, const QString &path);

// The file system's size of the file in bytes, -1 when it cannot be read.
qint64 FileSizeOf(const QString &path);

// ffprobe's point-separated seconds ("10.500000"); 0 for "N/A", empty or
// anything else that is not a finite, non-negative number.
double ParseProbeSeconds(const QString &value);

// Seconds rounded to whole ones, ties to the even neighbour (10.5 gives 10,
// 11.5 gives 12), as the list shows them; 0 for anything not above 0.
int WholeSeconds(double seconds);

// WholeSeconds as "hh:nn:ss" with the locale's time separator. Hours are the
// total hours (at least two digits), so a 25-hour recording reads 25:00:00
// and can be trimmed correctly later.
QString DurationText(double seconds);

// The program's one reader of a duration or time text into whole seconds,
// for the list's "h…h:nn:ss" and ffmpeg's "Duration: " and "time=" reports
// alike: hours are the text before the first ":" (or the locale's
// separator), minutes and seconds the two characters after it and after the
// next one; anything later (ffmpeg's hundredths) is ignored, and a part that
// is not a plain integer counts 0.
int DurationToSeconds(QStringView text);

// "0.## KB", "0.## MB" or "0.## GB" with the locale's decimal separator, the
// unit chosen on the unrounded value (1023999 bytes give "1000 KB"). Empty
// for unknown (negative) sizes and for 1000 GiB and more.
QString SizeText(qint64 bytes);

// SizeText, and "0.## TB" from 1000 GiB on: the room left on a disk (or a
// run's outputs) may be larger than any one file. Empty for unknown sizes.
QString StorageSizeText(qint64 bytes);

// The picture size as a viewer sees it, DisplayWidth "x" DisplayHeight: a
// 1920x1080 clip turned a quarter reads 1080x1920, an anamorphic one its
// coded size. "x" when the file has no picture size.
QString ResolutionText(const VideoEntry &entry);

// The locale's separator between hours and minutes (":" in most locales).
QString TimeSeparator();
