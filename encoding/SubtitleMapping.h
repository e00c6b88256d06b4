#pragma once

#include <QString>
#include <QStringList>

// What becomes of the source's subtitle streams, and what the job's details
// tell of those left out.
struct SubtitleMapping
{
    QStringList arguments; // "-map", "0:s:0", "-c:s:0", "mov_text" …; empty when none is kept
    QStringList notes;     // one sentence for each reason streams were left out
};

// Text subtitles become mov_text in mp4 and are copied into mkv (as SubRip
// when Matroska cannot hold their codec); bitmap subtitles (DVD, PGS, DVB)
// are copied into mkv. Where the container cannot hold them (avi, flv,
// bitmaps in mp4) they are left out with a note. The trims act on them as on
// the picture, so they stay in step; at another speed than 100 they cannot
// be re-timed and are left out with a note. The preview keeps none.
SubtitleMapping MapSubtitles(const QString &container, const QStringList &codecs, int speed, bool preview);
