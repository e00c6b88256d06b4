/*
 * Builds an entry's tooltip from its HDR kind's name; an empty name gives an empty note.
 */
#include "videolist/EntryNote.h"

namespace {
namespace Caption {
const QString hdr = QStringLiteral("%1 video: renkleri SDR ekranlarda görüneceği gibi dönüştürülür.");
} // namespace Caption
} // namespace

QString EntryNote(const VideoEntry &entry)
{
    const QString hdr = HdrName(entry.colour);
    return hdr.isEmpty() ? QString() : Caption::hdr.arg(hdr);
}
