#pragma once

#include "encoding/RenderSettings.h"
#include "encoding/SoundChoice.h"

#include <QList>

#include <QString>

// "Görüntüyü Sil" makes an output of sound alone. Its file kind follows the
// container chosen: m4a for mp4 and mov, mka for mkv, webm sound for webm,
// mp3 for avi and flv.

// The extension the outputs of these settings are written with: the
// container's, or its sound-only kind's when the picture is left out.
QString OutputExtension(const RenderSettings &settings);

// The sound-only kind of a container ("m4a" for "mp4"); the container itself
// for one the program does not know.
QString SoundOnlyExtension(const QString &container);

// The encoder of a sound-only output of that container.
QString SoundOnlyEncoder(const QString &container);

// The codecs of "Ses" a sound-only output of that container can hold; none
// for a container the program does not know.
QList<SoundChoice> SoundOnlyChoices(const QString &container);
