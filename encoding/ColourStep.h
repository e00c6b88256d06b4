#pragma once

#include "encoding/RenderGeometry.h"
#include "videolist/VideoColour.h"

#include <QString>
#include <QStringList>

// What becomes of a source's colour on its way to the output: the output's
// values are always those of one known space, so every player shows the
// colours the source had.

// How the output's values are to be read.
struct ColourGoal
{
    ColourMatrix matrix = ColourMatrix::Bt709; // limited range always
    bool tagged = true;                        // the output says so in its own tags
    // "HDR Olarak Koru" for an HDR source: BT.2020 in 10 bits with the
    // source's transfer (PQ or HLG); Unknown for an SDR goal.
    ColourTransfer hdrTransfer = ColourTransfer::Unknown;
    bool KeepsHdr() const { return hdrTransfer == ColourTransfer::Pq || hdrTransfer == ColourTransfer::Hlg; }
    // The pixel format the pictures are handed on in: "yuv420p", for HDR
    // "yuv420p10le".
    QString PixelFormat() const;
};

// A render's output: BT.709 limited range, tagged.
ColourGoal RenderColourGoal();

// The preview's AVI stream carries no colour tags, so the player reads it by
// its height, as it reads any untagged picture.
ColourGoal PreviewColourGoal(int outputHeight);

// The goal of a command: the preview's or the render's; a render that keeps
// HDR (keepHdr) of an HDR source keeps the source's transfer.
ColourGoal CommandColourGoal(bool preview, const RenderGeometry &geometry, bool keepHdr = false,
                             const VideoColour &source = {});

// The matrix a player assumes for an untagged picture: BT.601 below 720
// lines, BT.709 from 720 lines.
ColourMatrix UntaggedMatrix(int lines);

// The colour facts of a source the step needs.
struct SourceColour
{
    VideoColour colour;
    int lines = 0; // coded height; 0 for a source never probed
};

// The filters that bring the source to the goal, each where it costs least:
// tone mapping (HDR to SDR) on the cropped picture before it is scaled; the
// matrix and range conversion in the scaling itself. ffmpeg's scale filter
// changes a range on the way for nothing worth measuring, but a matrix only
// through a second, RGB pass; zscale scales and converts the matrix in one
// pass, so a source whose matrix changes is scaled by zscale. A source
// already in the goal's space, or never probed, keeps the plain scale.
struct ColourStep
{
    QStringList beforeScale; // the tone mapping
    bool zscale = false;     // the picture is scaled by zscale
    QString scaleOptions;    // after the size: ":in_range=pc:out_range=tv, format=yuv420p",
                             // ":f=bicubic:min=170m:m=709:rin=limited:r=limited"
    bool IsEmpty() const { return beforeScale.isEmpty() && !zscale && scaleOptions.isEmpty(); }
    // The scale filter to a size text ("1280x720") or to the
    // size expressions of the scale filter ("w='…':h='…'").
    QString ScaleToSize(const QString &size) const;
    QString ScaleByExpressions(const QString &widthAndHeight) const;
    // The whole step around one scale to a size, as a chain of filters.
    QString AroundScale(const QString &size) const;
};

ColourStep PlanColourStep(const SourceColour &source, const ColourGoal &goal);

// The options of the scale filter that turns an RGB picture (a PNG overlay)
// into the goal's YCbCr values, followed by the format the overlay takes, so
// the PNG's colours are what the viewer sees: ":out_color_matrix=bt709:
// out_range=tv, format=yuva420p".
QString PictureScaleTail(const ColourGoal &goal);

// The output's colour tags: "-colorspace bt709 -color_primaries bt709
// -color_trc bt709 -color_range tv"; for HDR "-colorspace bt2020nc
// -color_primaries bt2020 -color_trc smpte2084" (or arib-std-b67); empty for
// an untagged goal.
QStringList OutputColourTags(const ColourGoal &goal);
