#include "encoding/SoundChoice.h"

#include "encoding/AudioCopy.h"
#include "encoding/SoundOnly.h"
#include "encoding/VideoFilterChain.h"

#include <array>

namespace {
namespace Caption {
const QString refused = QStringLiteral("%1 sesi %2 kabına konamaz; %2 şu sesleri taşır: %3.");
} // namespace Caption

struct ContainerSound
{
    const char *container;
    const char *natural; // the encoder when "Kopyala" has to encode
    std::initializer_list<SoundChoice> takes;
};

// Which encoded sound each container holds, tried on ffmpeg 5.1 (a tone of
// each encoder muxed into each container and decoded again): Opus goes only
// into mp4, mkv and webm, and webm takes nothing but Opus (and Vorbis, which
// is no choice here).
const std::array<ContainerSound, 6> containers = {{
    {"mp4", "aac", {SoundChoice::Aac, SoundChoice::Opus, SoundChoice::Mp3}},
    {"mkv", "aac", {SoundChoice::Aac, SoundChoice::Opus, SoundChoice::Mp3}},
    {"avi", "libmp3lame", {SoundChoice::Aac, SoundChoice::Mp3}},
    {"flv", "aac", {SoundChoice::Aac, SoundChoice::Mp3}},
    {"webm", "libopus", {SoundChoice::Opus}},
    {"mov", "aac", {SoundChoice::Aac, SoundChoice::Mp3}},
}};

const ContainerSound *Find(const QString &container)
{
    for (const ContainerSound &entry : containers)
        if (container.compare(QLatin1String(entry.container), Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

bool Encoded(SoundChoice choice)
{
    return choice == SoundChoice::Aac || choice == SoundChoice::Opus || choice == SoundChoice::Mp3;
}

QString EncoderOf(SoundChoice choice)
{
    switch (choice) {
    case SoundChoice::Opus:
        return QStringLiteral("libopus");
    case SoundChoice::Mp3:
        return QStringLiteral("libmp3lame");
    default:
        return QStringLiteral("aac");
    }
}

QString ChoiceText(SoundChoice choice)
{
    return RenderSettingsItems::Audio().value(static_cast<int>(choice));
}

// The mapping with every "-c:a…" value set to encoder.
QStringList WithEncoder(QStringList mapping, const QString &encoder)
{
    for (qsizetype at = 0; at + 1 < mapping.size(); ++at)
        if (mapping[at].startsWith(QLatin1String("-c:a")))
            mapping[at + 1] = encoder;
    return mapping;
}

// Every track encoded: what the graph re-timed, else the source's tracks.
QStringList EncodedMapping(const QStringList &graphMapping, const QString &encoder)
{
    const bool reTimed = !graphMapping.isEmpty() && graphMapping.value(1) != QLatin1String("0:a");
    if (reTimed)
        return WithEncoder(graphMapping, encoder);
    return {QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-c:a"), encoder};
}

// Every track levelled: a source with sound kept and a target (the preview's
// stream is never levelled).
bool Levelled(const RenderSettings &settings, bool preview, const QStringList &codecs)
{
    return !preview && LoudnessTarget(settings) != 0 && !codecs.isEmpty() && !settings.cbEraseAudio;
}

// The encoder "Ses" chooses, or the container's own where it keeps the
// codec but the level has to change.
QString ChosenEncoder(const RenderSettings &settings)
{
    const SoundChoice choice = ChosenSound(settings);
    return choice == SoundChoice::Copy ? NaturalAudioEncoder(settings.cbExtension) : EncoderOf(choice);
}

// Sound re-timed under "Kopyala" has always been MP3, where the container
// takes it.
QString ReTimedEncoder(const QString &container)
{
    return ContainerTakesSound(container, SoundChoice::Mp3) ? QStringLiteral("libmp3lame")
                                                            : NaturalAudioEncoder(container);
}

} // namespace

SoundChoice ChosenSound(const RenderSettings &settings)
{
    const int index = settings.cbAudio;
    return index >= 0 && index <= static_cast<int>(SoundChoice::None) ? static_cast<SoundChoice>(index)
                                                                      : SoundChoice::Copy;
}

QString NaturalAudioEncoder(const QString &container)
{
    const ContainerSound *entry = Find(container);
    return QLatin1String(entry ? entry->natural : "aac");
}

bool ContainerTakesSound(const QString &container, SoundChoice choice)
{
    if (!Encoded(choice))
        return true;
    const ContainerSound *entry = Find(container);
    return entry && std::find(entry->takes.begin(), entry->takes.end(), choice) != entry->takes.end();
}

QString SoundProblemText(const RenderSettings &settings)
{
    const SoundChoice choice = ChosenSound(settings);
    if (!Encoded(choice))
        return {};
    // A sound-only output is a file of the container's sound kind (m4a …).
    const QString &container = settings.cbExtension;
    QList<SoundChoice> takes = SoundOnlyChoices(container);
    if (!settings.cbEraseVideo) {
        const ContainerSound *entry = Find(container);
        takes = entry ? QList<SoundChoice>(entry->takes) : QList<SoundChoice>{};
    }
    if (takes.contains(choice))
        return {};
    QStringList taken;
    for (SoundChoice fits : takes)
        taken << ChoiceText(fits);
    const QString kind = settings.cbEraseVideo ? SoundOnlyExtension(container) : container;
    return Caption::refused.arg(ChoiceText(choice), kind, taken.join(QStringLiteral(", ")));
}

int LoudnessTarget(const RenderSettings &settings)
{
    static constexpr std::array<int, 4> targets = {0, -23, -16, -14};
    const int index = settings.cbLoudness;
    return index >= 0 && index < static_cast<int>(targets.size()) ? targets[index] : 0;
}

bool SoundRunsThroughGraph(const RenderSettings &settings, bool preview)
{
    if (ChosenSound(settings) == SoundChoice::None)
        return false;
    return preview || LoudnessTarget(settings) == 0;
}

bool SoundIsJoined(const RenderSettings &settings)
{
    return settings.cbIntro > 0 || settings.cbOutro > 0 || settings.cbEraseVideo;
}

TrackSound JoinedSoundTrack(const RenderSettings &settings)
{
    const SoundChoice choice = ChosenSound(settings);
    if (choice != SoundChoice::Copy)
        return {EncoderOf(choice), settings.cbAudioBitrate.toInt()};
    return {settings.cbEraseVideo ? SoundOnlyEncoder(settings.cbExtension)
                                  : NaturalAudioEncoder(settings.cbExtension)};
}

QList<TrackSound> OutputSoundTracks(const RenderSettings &settings, const QStringList &codecs)
{
    const SoundChoice choice = ChosenSound(settings);
    const int kbps = settings.cbAudioBitrate.toInt();
    if (choice == SoundChoice::None)
        return {};
    if (SoundIsJoined(settings))
        return {JoinedSoundTrack(settings)};
    if (codecs.isEmpty() || settings.cbEraseAudio)
        return {};
    const bool levelled = Levelled(settings, false, codecs);
    const qsizetype count = settings.tbVideoSpeed != 100 && !levelled ? 1 : codecs.size();
    QList<TrackSound> tracks;
    for (qsizetype track = 0; track < count; ++track) {
        if (choice != SoundChoice::Copy || levelled)
            tracks << TrackSound{ChosenEncoder(settings), kbps};
        else if (settings.tbVideoSpeed != 100)
            tracks << TrackSound{ReTimedEncoder(settings.cbExtension)};
        else if (settings.TrackBar1 != 100)
            tracks << TrackSound{NaturalAudioEncoder(settings.cbExtension)};
        else
            tracks << TrackSound{AudioTrackEncoder(settings.cbExtension, codecs[track])};
    }
    return tracks;
}

QStringList SoundArguments(const RenderSettings &settings, bool preview, const QStringList &graphMapping,
                           const QStringList &codecs)
{
    const SoundChoice choice = ChosenSound(settings);
    if (choice == SoundChoice::None)
        return preview && settings.cbPreviewNoAudio ? QStringList{} : QStringList{QStringLiteral("-an")};
    const bool levelled = Levelled(settings, preview, codecs);
    // At normal speed the level is set here; re-timed, in the graph; levelled,
    // after the levelling (LoudnessPass).
    const QString volume =
        settings.tbVideoSpeed == 100 && !levelled ? VolumeFilter(settings.TrackBar1) : QString();
    const QStringList volumeOption =
        volume.isEmpty() ? QStringList{} : QStringList{QStringLiteral("-af"), volume};
    if (preview || (choice == SoundChoice::Copy && !levelled)) {
        const QString container = preview ? QStringLiteral("avi") : settings.cbExtension;
        if (settings.tbVideoSpeed != 100 || graphMapping.isEmpty())
            return WithEncoder(graphMapping, ReTimedEncoder(container));
        // A sound at another level is no copy any more.
        if (!volume.isEmpty())
            return AudioEncodeMapping(container) + volumeOption;
        return AudioTrackMapping(container, codecs);
    }
    if (!levelled && graphMapping.isEmpty())
        return {};
    return EncodedMapping(levelled ? QStringList{} : graphMapping, ChosenEncoder(settings)) +
           QStringList{QStringLiteral("-b:a"), settings.cbAudioBitrate + u'k'} + volumeOption;
}
