#pragma once

#include "encoding/ColourStep.h"
#include "videolist/VideoEntry.h"

#include <QString>

// What the graph needs to know of a source's picture and sound. Every value
// may be unknown (an entry that was never probed); an unknown value keeps the
// graph as it was before the source was looked at.
struct SourceTraits
{
    double displayAspect = 0; // width ÷ height as a viewer sees it (rotation and pixel shape); 0 unknown
    int uprightWidth = 0;     // the stored size turned as the viewer sees it, which the crop cuts
    int uprightHeight = 0;
    Rational frameRate; // the average rate; unknown keeps the canvas at ffmpeg's default
    bool interlaced = false;
    bool hasAudio = true;
    SourceColour colour; // unknown: no colour step
    bool still = false;  // the picture is one still (cover art) beside the sound
    double seconds = 0;  // the source's length; 0 unknown
};

SourceTraits DescribeSource(const VideoEntry &entry);

// The display aspect of what is left after cutting cutWidth and cutHeight
// pixels off the upright picture, as ffmpeg's crop does after turning it;
// the uncropped aspect for no cut, and 0 (unknown) for a cut that leaves
// nothing.
double AspectAfterCut(const SourceTraits &source, int cutWidth, int cutHeight);

// The canvas rate as ffmpeg reads it ("30000/1001", "30", "1"); empty for a
// rate of exactly 25 (the canvas's own default), for an unknown rate and for
// one no real video has, so such sources keep the canvas text they always had.
QString CanvasRateText(const Rational &rate);

// How long one frame of the output lasts: the canvas runs at the source's
// rate (CanvasRateText), else at ffmpeg's default of 25 frames a second.
double OutputFrameSeconds(const Rational &rate);

// Whether two aspect ratios are the same within 1 %.
bool SameAspect(double first, double second);
