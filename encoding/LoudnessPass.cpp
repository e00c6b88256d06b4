/*
 * Turns loudness values into ffmpeg audio filters. LoudnessMeasureGraph writes the graph that
 * makes loudnorm print a report per track, ParseLoudnessMeasures reads those reports back from the
 * output lines, and LevelledArguments puts the resulting filters into the render's arguments, per
 * track or inside a joined graph. TrackFilter chooses between the tempo alone, a plain volume and
 * loudnorm. Measures are matched to tracks by position, so their order must be that of the graph.
 */
#include "encoding/LoudnessPass.h"

#include "encoding/NumberFormat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The peak limit EBU R128 sets (-1 dBTP) and a loudness range wide enough
// that ordinary footage is levelled by one gain (linear) rather than
// compressed.
constexpr double peakLimit = -1;
// TP repeats peakLimit as text; the two must change together, or the plain gain and loudnorm would
// stop at different peaks.
constexpr char limits[] = ":TP=-1:LRA=20";
// loudnorm works at 192 kHz and hands that on; every encoder here takes 48
// kHz. aformat, not aresample: loudnorm's output names only a channel count,
// from which aresample cannot choose the encoder's channel layout.
constexpr char outputRate[] = "aformat=sample_rates=48000";

// Both the measuring graph and the render start from this text, so the measured values belong to
// the target and limits that are applied.
QString LoudnormHead(int target, const QString &tempo)
{
    const QString head = QStringLiteral("loudnorm=I=") + WholeText(target) + QLatin1String(limits);
    return tempo.isEmpty() ? head : tempo + u',' + head;
}

bool IsNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

std::optional<LoudnessMeasure> MeasureOf(const QByteArray &json)
{
    // Broken JSON gives an empty object, whose keys all read as empty strings, so the check below
    // rejects the report.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const auto text = [&object](const char *key) { return object.value(QLatin1String(key)).toString(); };
    LoudnessMeasure measure{text("input_i"), text("input_tp"), text("input_lra"), text("input_thresh"),
                            text("target_offset")};
    if (measure.integrated.isEmpty() || measure.truePeak.isEmpty() || measure.range.isEmpty() ||
        measure.threshold.isEmpty() || measure.offset.isEmpty())
        return std::nullopt;
    return measure;
}

// The one gain that brings the track to the target, no further than its
// true peak allows.
QString GainFilter(const LoudnessPass &pass, const LoudnessMeasure &measure)
{
    // Target -14, measured -20 with a true peak of -5: the loudness asks for 6 dB, the peak allows
    // 4, so the filter is volume=4dB.
    const double gain =
        std::min(pass.target - measure.integrated.toDouble(), peakLimit - measure.truePeak.toDouble());
    const QString volume = QStringLiteral("volume=") + FractionText(std::round(gain * 100) / 100) + "dB";
    return pass.tempo.isEmpty() ? volume : pass.tempo + u',' + volume;
}

QString LevelFilter(const LoudnessPass &pass, const LoudnessMeasure *measure)
{
    // A length of 0 means unknown and stays with loudnorm.
    if (measure && pass.seconds > 0 && pass.seconds < loudnormWindowSeconds)
        return GainFilter(pass, *measure);
    QString filter = LoudnormHead(pass.target, pass.tempo);
    if (measure)
        filter += QStringLiteral(":measured_I=%1:measured_TP=%2:measured_LRA=%3:measured_thresh=%4:"
                                 "offset=%5:linear=true")
                      .arg(measure->integrated, measure->truePeak, measure->range, measure->threshold,
                           measure->offset);
    return filter + u',' + QLatin1String(outputRate);
}

// One track's filters: levelled (a silent track only re-timed), then what
// comes after the levelling.
QString TrackFilter(const LoudnessPass &pass, const LoudnessMeasure *measure)
{
    const QString filter = measure && !measure->IsLevel() ? pass.tempo : LevelFilter(pass, measure);
    if (pass.after.isEmpty())
        return filter;
    return filter.isEmpty() ? pass.after : filter + u',' + pass.after;
}

} // namespace

bool LoudnessMeasure::IsLevel() const
{
    return IsNumber(integrated) && IsNumber(truePeak) && IsNumber(range) && IsNumber(threshold) &&
           IsNumber(offset);
}

QString LoudnessMeasureGraph(int target, const QString &tempo, int tracks)
{
    QStringList chains;
    for (int track = 0; track < tracks; ++track)
        chains << QStringLiteral("[0:a:%1] %2:print_format=json [m%1]")
                      .arg(WholeText(track), LoudnormHead(target, tempo));
    return chains.join(QStringLiteral("; "));
}

std::optional<QList<LoudnessMeasure>> ParseLoudnessMeasures(const QStringList &lines, int tracks)
{
    static const QRegularExpression instance(QStringLiteral("^\\[Parsed_loudnorm_(\\d+) @"));
    // Sorting by instance number gives the track order. Gaps do no harm: with one tempo filter per
    // track, two tracks report as 1 and 3.
    std::map<int, LoudnessMeasure> byInstance;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const QRegularExpressionMatch match = instance.match(lines[at]);
        if (!match.hasMatch())
            continue;
        QByteArray json;
        qsizetype end = at + 1;
        for (; end < lines.size() && !json.trimmed().endsWith('}'); ++end)
            json += lines[end].toUtf8() + '\n';
        // The loop's own step then lands on the first line not yet read.
        at = end - 1;
        // An unreadable report is not stored, so the count check after the loop fails.
        if (const std::optional<LoudnessMeasure> measure = MeasureOf(json))
            byInstance[match.captured(1).toInt()] = *measure;
    }
    if (static_cast<int>(byInstance.size()) != tracks)
        return std::nullopt;
    QList<LoudnessMeasure> measures;
    for (const auto &[number, measure] : byInstance)
        measures << measure;
    return measures;
}

QStringList LevelledSoundArguments(const LoudnessPass &pass, const QList<LoudnessMeasure> &measures)
{
    QStringList arguments;
    for (int track = 0; track < pass.tracks; ++track) {
        const LoudnessMeasure *measure = track < measures.size() ? &measures[track] : nullptr;
        const QString filter = TrackFilter(pass, measure);
        // A silent track with no tempo and nothing after it needs no option at all.
        if (!filter.isEmpty())
            arguments << QStringLiteral("-filter:a:") + WholeText(track) << filter;
    }
    return arguments;
}

QStringList LevelledArguments(QStringList arguments, const LoudnessPass &pass,
                              const QList<LoudnessMeasure> &measures)
{
    if (!pass.inGraph)
        return arguments + LevelledSoundArguments(pass, measures);
    const QString filter = TrackFilter(pass, measures.isEmpty() ? nullptr : &measures[0]);
    // The mark stands where the graph expects a filter, so an empty chain becomes anull, which
    // passes the sound on unchanged.
    for (QString &argument : arguments)
        argument.replace(QLatin1String(levelMark), filter.isEmpty() ? QStringLiteral("anull") : filter);
    return arguments;
}
