#include "encoding/ClipJoin.h"

#include "base/Workspace.h"
#include "encoding/ClipLibrary.h"
#include "encoding/NumberFormat.h"
#include "encoding/PictureShape.h"
#include "encoding/RenderSettings.h"
#include "encoding/SourceTraits.h"
#include "encoding/VideoFilterChain.h"
#include "videolist/MediaProbe.h"

namespace {
namespace Caption {
const QString introUnreadable = QStringLiteral("Intro videosu okunamadı: %1");
const QString outroUnreadable = QStringLiteral("Outro videosu okunamadı: %1");
} // namespace Caption

// Every part's sound is brought to one rate and layout, as concat needs.
const QString soundFormat =
    QStringLiteral("aresample=48000, aformat=sample_fmts=fltp:sample_rates=48000:channel_layouts=stereo");
const QString silence = QStringLiteral("anullsrc=r=48000:cl=stereo");
// A part of unknown length gets a sliver of silence: concat fills a part's
// shorter sound with silence up to its picture's end.
constexpr double sliverSeconds = 0.04;

std::optional<VideoEntry> ProbeClip(const Workspace &workspace, const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return ProbeVideoFile(workspace, path);
}

bool Usable(const VideoEntry &clip)
{
    return clip.readable && clip.width > 0 && clip.height > 0 && clip.seconds > 0;
}

QString Seconds(double seconds)
{
    return FractionText(static_cast<long double>(seconds));
}

QString SilenceOf(double seconds)
{
    return silence + QStringLiteral(", atrim=duration=") + Seconds(seconds > 0 ? seconds : sliverSeconds) +
           QStringLiteral(", ") + soundFormat;
}

// The picture of a clip fitted to the output's box by "Görüntü Oranı", in
// the output's colour, at its rate, with square pixels, lasting as long as
// the clip.
QString ClipPicture(const VideoEntry &clip, int input, const JoinParts &parts)
{
    const SourceTraits traits = DescribeSource(clip);
    const ColourStep colour = PlanColourStep(traits.colour, parts.goal);
    QStringList filters{QStringLiteral("setpts=PTS-STARTPTS")};
    if (traits.interlaced)
        filters << DeinterlaceFilter();
    filters += colour.beforeScale;
    if (ScalesPlainly(parts.aspectMode, traits.displayAspect, parts.box)) {
        filters << colour.ScaleToSize(parts.box.text());
    } else {
        const ShapeSteps shape = ShapeToBox(parts.aspectMode, parts.box, false, colour);
        filters += shape.scale;
        filters += shape.finish;
    }
    // A picture that ends before the clip's sound (or a still) keeps its last
    // frame up to the clip's length, so the next part starts on time.
    filters << QStringLiteral("fps=") + parts.rate << QStringLiteral("format=yuv420p")
            << QStringLiteral("setsar=1")
            << QStringLiteral("tpad=stop_mode=clone:stop_duration=") + Seconds(clip.seconds)
            << QStringLiteral("trim=duration=") + Seconds(clip.seconds);
    return u'[' + WholeText(input) + QStringLiteral(":v] ") + filters.join(QStringLiteral(", "));
}

// A clip's own sound, made exactly as long as its picture; silence for a
// clip without sound.
QString ClipSound(const VideoEntry &clip, int input)
{
    if (!clip.HasAudio())
        return SilenceOf(clip.seconds);
    return u'[' + WholeText(input) + QStringLiteral(":a:0] asetpts=PTS-STARTPTS, ") + soundFormat +
           QStringLiteral(", apad, atrim=duration=") + Seconds(clip.seconds);
}

// The cut of the main part, where the output's -ss and -t would cut the
// whole joined output.
QString TrimOptions(const JoinParts &parts)
{
    QStringList options;
    if (parts.trimStart > 0)
        options << QStringLiteral("start=") + Seconds(parts.trimStart);
    if (parts.trimLength > 0)
        options << QStringLiteral("duration=") + Seconds(parts.trimLength);
    return options.join(u':');
}

QString MainPicture(const JoinParts &parts)
{
    QString text = parts.mainVideo + u' ';
    if (const QString trim = TrimOptions(parts); !trim.isEmpty())
        text += QStringLiteral("trim=") + trim + QStringLiteral(", ");
    return text + QStringLiteral("setpts=PTS-STARTPTS, fps=") + parts.rate +
           QStringLiteral(", format=yuv420p, setsar=1");
}

QString MainSound(const JoinParts &parts)
{
    const double length = parts.trimLength > 0 ? parts.trimLength : parts.mainSeconds;
    if (parts.mainSound.isEmpty())
        return SilenceOf(length);
    QString text = parts.mainSound + u' ';
    if (!parts.soundFilters.isEmpty())
        text += parts.soundFilters + QStringLiteral(", ");
    if (const QString trim = TrimOptions(parts); !trim.isEmpty())
        text += QStringLiteral("atrim=") + trim + QStringLiteral(", ");
    return text + QStringLiteral("asetpts=PTS-STARTPTS, ") + soundFormat;
}

// One part of the join: its picture and sound chains, labelled.
struct Part
{
    QString picture;
    QString sound;
};

} // namespace

double JoinClips::Seconds() const
{
    return (intro ? intro->seconds : 0) + (outro ? outro->seconds : 0);
}

JoinClips ProbeJoinClips(const Workspace &workspace, const RenderSettings &settings)
{
    return {ProbeClip(workspace, ChosenIntroPath(settings, workspace.folders.IntroDir)),
            ProbeClip(workspace, ChosenOutroPath(settings, workspace.folders.OutroDir))};
}

QString JoinClipsProblem(const JoinClips &clips)
{
    QStringList reasons;
    if (clips.intro && !Usable(*clips.intro))
        reasons << Caption::introUnreadable.arg(clips.intro->Caption);
    if (clips.outro && !Usable(*clips.outro))
        reasons << Caption::outroUnreadable.arg(clips.outro->Caption);
    return reasons.join(u' ');
}

bool JoinsInGraph(const RenderSettings &settings, const JoinClips &clips)
{
    return !clips.IsEmpty() || settings.cbEraseVideo;
}

JoinedGraph BuildJoinGraph(const JoinParts &parts, const JoinClips &clips)
{
    const bool withVideo = !parts.mainVideo.isEmpty();
    QList<Part> order;
    int input = parts.firstClipInput;
    if (clips.intro) {
        order.append({withVideo ? ClipPicture(*clips.intro, input, parts) : QString(),
                      parts.withSound ? ClipSound(*clips.intro, input) : QString()});
        ++input;
    }
    order.append(
        {withVideo ? MainPicture(parts) : QString(), parts.withSound ? MainSound(parts) : QString()});
    if (clips.outro)
        order.append({withVideo ? ClipPicture(*clips.outro, input, parts) : QString(),
                      parts.withSound ? ClipSound(*clips.outro, input) : QString()});

    JoinedGraph joined;
    QStringList chains;
    QString labels;
    for (qsizetype index = 0; index < order.size(); ++index) {
        const QString number = WholeText(index);
        for (const auto &[chain, letter] :
             {std::pair{order[index].picture, u'v'}, {order[index].sound, u'a'}}) {
            if (chain.isEmpty())
                continue;
            const QString label = QStringLiteral("[part") + number + letter + u']';
            chains << chain + u' ' + label;
            labels += label;
        }
    }
    const QString video = withVideo ? QStringLiteral("[joinedv]") : QString();
    const QString sound = parts.withSound ? QStringLiteral("[joineda]") : QString();
    if (order.size() == 1) {
        // One part alone needs no joining: its labels are the output's.
        joined.text = chains.join(QStringLiteral("; "));
        joined.video = withVideo ? QStringLiteral("[part0v]") : QString();
        joined.sound = parts.withSound ? QStringLiteral("[part0a]") : QString();
        return joined;
    }
    chains << labels + QStringLiteral(" concat=n=") + WholeText(order.size()) + QStringLiteral(":v=") +
                  (withVideo ? u'1' : u'0') + QStringLiteral(":a=") + (parts.withSound ? u'1' : u'0') + u' ' +
                  video + sound;
    joined.text = chains.join(QStringLiteral("; "));
    joined.video = video;
    joined.sound = sound;
    return joined;
}
