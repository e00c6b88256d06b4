#pragma once

#include "encoding/RenderSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

// What "Ses" and "Ses Düzeyi Eşitle" make of the sound of an output.

// The items of "Ses", in item order.
enum class SoundChoice { Copy, Aac, Opus, Mp3, None };
SoundChoice ChosenSound(const RenderSettings &settings);

// The encoder a container's sound gets when it has to be encoded and no
// codec was chosen: AAC for mp4, mkv, flv and mov, MP3 for avi, Opus for webm.
QString NaturalAudioEncoder(const QString &container);

// Whether the container (its text: "mp4", "webm" …) holds sound of this
// choice; "Kopyala" and "Yok" fit every container.
bool ContainerTakesSound(const QString &container, SoundChoice choice);

// Why the sound chosen cannot go into the chosen container, in Turkish; empty
// when it can.
QString SoundProblemText(const RenderSettings &settings);

// The integrated loudness "Ses Düzeyi Eşitle" aims at, in LUFS; 0 for "Kapalı".
int LoudnessTarget(const RenderSettings &settings);

// Whether the filter graph carries the sound (its tempo branch at another
// speed than 100). Not when there is none ("Yok") and not when it is levelled:
// the levelling needs the first pass's values, and runs in a filter of each
// track's own (LevelledSoundArguments).
bool SoundRunsThroughGraph(const RenderSettings &settings, bool preview);

// One sound track of an output: "copy" or the encoder that makes it, and
// the rate the command names (kbps; 0: the encoder's own).
struct TrackSound
{
    QString encoder;
    int kbps = 0;
    bool operator==(const TrackSound &) const = default;
};

// Whether the output's sound is made in the graph as one track joined part by
// part: with an intro or an outro, and for an output of sound alone
// ("Görüntüyü Sil"); see ClipJoin.
bool SoundIsJoined(const RenderSettings &settings);

// The one track of a joined sound (under "Yok" there is none).
TrackSound JoinedSoundTrack(const RenderSettings &settings);

// The sound tracks a render of a source with these audio tracks (their
// codecs) keeps, in order, as SoundArguments makes them: every track, or at
// another speed than 100 the first one, re-timed in the graph; every track
// when it is levelled; none for "Yok" or "Sesi Sil". A joined sound
// (SoundIsJoined) is one track: the chosen codec at the chosen bitrate, or
// under "Kopyala" the container's own encoder (the sound-only kind's) at the
// encoder's own rate. This decides every output's sound: the commands and the
// estimate follow it.
QList<TrackSound> OutputSoundTracks(const RenderSettings &settings, const QStringList &codecs);

// The audio options of a command after its graph: graphMapping is what the
// graph made of the sound (empty for none, "-map 0:a -c:a copy" at normal
// speed, the tempo branch otherwise), codecs the source's audio tracks.
// "Kopyala" keeps today's rule (copied where the container takes the codec,
// encoded otherwise; re-timed sound as MP3 where the container takes it); a
// codec chosen, or a loudness target, encodes every track at the chosen
// bitrate; "Yok" writes no sound (-an). "Ses Düzeyi" below 100 sets the
// level (-af volume) and so encodes. The preview's AVI stream follows only
// "Yok".
QStringList SoundArguments(const RenderSettings &settings, bool preview, const QStringList &graphMapping,
                           const QStringList &codecs);
