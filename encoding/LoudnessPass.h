#pragma once

#include "encoding/RenderSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// "Ses Düzeyi Eşitle" in two passes: a first ffmpeg run measures each audio
// track as it will sound in the output (the same seek, trims and tempo) with
// loudnorm, and the render applies one gain per track with those values
// (linear=true), so the output's integrated loudness meets the target and the
// sound keeps its dynamics. loudnorm falls back to its own dynamic levelling
// where one gain would push the peaks above the limit.
struct LoudnessPass
{
    QStringList arguments; // the measuring run's ffmpeg arguments after the program; empty: no pass
    int target = 0;        // LUFS
    QString tempo;         // the tempo filters before the levelling, empty at normal speed
    int tracks = 0;
    double seconds = 0; // the levelled part's expected length, 0 unknown
    QString after;      // filters after the levelling ("Ses Düzeyi": "volume=0.5"), may be empty
    // Joined to an intro or outro, the main sound is levelled inside the
    // graph, where the render's graph holds levelMark; else per track after it.
    bool inGraph = false;
    bool IsNeeded() const { return !arguments.isEmpty(); }
};

// loudnorm's window: on an output shorter than this its dynamic levelling
// (its own fallback where one gain would push the peaks above the limit)
// turns the sound down by tens of dB instead of levelling it.
inline constexpr double loudnormWindowSeconds = 3;

// Where the levelling goes in a joined graph until the first pass's values
// are known; never left in a command that runs (LevelledArguments).
inline constexpr char levelMark[] = "@level@";

// What the first pass measured of one track, as loudnorm printed it.
struct LoudnessMeasure
{
    QString integrated; // input_i
    QString truePeak;   // input_tp
    QString range;      // input_lra
    QString threshold;  // input_thresh
    QString offset;     // target_offset
    // A silent track measures "-inf": no gain can level it.
    bool IsLevel() const;
};

// The measuring filter graph of tracks audio tracks: each through the tempo
// and loudnorm, labelled [m0], [m1] …
QString LoudnessMeasureGraph(int target, const QString &tempo, int tracks);

// The measures of every track from the first pass's output lines, in track
// order; nothing when a track's report is missing or cannot be read.
// loudnorm prints its reports as it is torn down, not in track order, each
// after a line naming its instance ("[Parsed_loudnorm_3 @ 0x…]"), whose
// number follows the order of the graph.
std::optional<QList<LoudnessMeasure>> ParseLoudnessMeasures(const QStringList &lines, int tracks);

// The render's levelling: one -filter:a:N per track with the values measured
// and the tempo before it (a silent track gets only the tempo). An output
// shorter than loudnorm's window gets the plain gain to the target instead,
// as far as its true peak stays at the limit, so it never falls back to the
// dynamic levelling. Without measures (a command shown before
// anything ran) loudnorm measures as it goes, in one pass.
QStringList LevelledSoundArguments(const LoudnessPass &pass, const QList<LoudnessMeasure> &measures);

// The render's arguments with the levelling in: appended per track
// (LevelledSoundArguments), or in place of levelMark in a joined graph.
QStringList LevelledArguments(QStringList arguments, const LoudnessPass &pass,
                              const QList<LoudnessMeasure> &measures);
