#pragma once

#include "encoding/ColourStep.h"
#include "encoding/RenderGeometry.h"
#include "encoding/RenderSettings.h"
#include "encoding/SourceTraits.h"

#include <QString>
#include <QStringList>

// "1" at normal speed, else the speed as a factor (1.5, 0.75, 0.05).
QString SpeedText(int speed);

// The audio tempo filters for a speed. ffmpeg's atempo takes factors from 0.5
// up, so a slower speed becomes a chain of halvings and one last factor whose
// product is the speed (5 → atempo=0.5,atempo=0.5,atempo=0.5,atempo=0.5,atempo=0.8).
QString TempoFilters(int speed);

// "Ses Düzeyi": the level filter of the main sound ("volume=0.5" at 50 %,
// -6 dB); empty at 100 %, which leaves the sound as it is.
QString VolumeFilter(int percent);

// The deinterlacing of an interlaced picture, one picture per frame.
QString DeinterlaceFilter();

// The start of the graph's video chain (with the audio tempo branch when the
// audio is re-timed) and the audio mapping that goes with it. firstFilter,
// when given ("setpts=PTS-STARTPTS, "), comes first in the video chain.
struct ChainHead
{
    QString text;
    QStringList audioMapping; // empty when the output has no audio of its own
};

ChainHead BuildChainHead(const RenderSettings &settings, bool preview, bool sourceHasAudio,
                         const QString &firstFilter = {});

// The filters the source video runs through, in order: deinterlacing (for an
// interlaced source), crop, the colour step's tone mapping, scale to the box
// by "Görüntü Oranı" (the colour step's scale, converting), flips, effects,
// zoom, colour correction, and the bars that complete the box. A picture of
// the box's shape after the crop, or of unknown shape, is scaled plainly to
// the box.
QStringList VideoFilterList(const RenderSettings &settings, const RenderGeometry &geometry,
                            const SourceTraits &source = {}, const ColourStep &colour = {});

// What the crop takes off the width and the height, in pixels (scaled for a
// preview), and whether it cuts each side at all: a preview may cut by 0.
struct CropCut
{
    int width = 0;
    int height = 0;
    bool cropsWidth = false;
    bool cropsHeight = false;
};
CropCut CropCutOf(const RenderSettings &settings, const RenderGeometry &geometry);

// The box the video fills: the video box inside a frame, else the output.
PixelSize VideoBox(const RenderSettings &settings, const RenderGeometry &geometry);

// The effect filters switched on, in their fixed order.
QStringList EffectFilters(const RenderSettings &settings);

// The colour correction filter; empty when every value is neutral.
QString ColourCorrectionFilter(const RenderSettings &settings);

bool FlipsHorizontally(const RenderSettings &settings);
bool FlipsVertically(const RenderSettings &settings);
