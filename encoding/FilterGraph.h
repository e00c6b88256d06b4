#pragma once

#include "encoding/RenderGeometry.h"
#include "encoding/RenderSettings.h"
#include "encoding/SourceTraits.h"

#include <QString>
#include <QStringList>

// The one -filter_complex graph of a command: the source video through its
// filter chain, scaled copies of the chosen pictures, and the overlays that
// stack them, onto a canvas of the output size where a frame or a still needs
// one, else onto the video itself.
struct FilterGraph
{
    QString text;             // the sizes of the geometry it was built with
    int lastLabel = 0;        // the number of the final picture, [base<lastLabel>]
    QStringList audioMapping; // what becomes of the audio; empty for none
};

// Inputs are numbered as the command lists them: 0 the source, then the
// filter picture, the frame input and the logo picture, each when chosen.
// A source known to have no audio gets no audio mapping and no tempo branch.
// The canvas runs at the source's frame rate, so the overlay that the canvas
// drives keeps every frame. The source's colour is brought to the command's
// goal (CommandColourGoal) and the pictures' colours with it.
// Without a frame and for a moving picture the video covers the output, and
// the graph is the plain chain ([base1]) with the filter picture and the logo
// laid onto it; its frames are those of the canvas graph (a slowed video
// keeps its last frame, which the canvas cut off). The few effect and speed
// combinations whose pictures depended on the canvas keep it.
FilterGraph BuildFilterGraph(const RenderSettings &settings, bool preview, const RenderGeometry &geometry,
                             const SourceTraits &source);

// The graph with the canvas beneath everything ([base1]), which a frame and a
// still need.
FilterGraph BuildCanvasGraph(const RenderSettings &settings, bool preview, const RenderGeometry &geometry,
                             const SourceTraits &source);

// The same for a source of which only whether it has audio is known.
FilterGraph BuildFilterGraph(const RenderSettings &settings, bool preview, const RenderGeometry &geometry,
                             bool sourceHasAudio);

// Which pictures a setting chooses.
bool FilterChosen(const RenderSettings &settings);
bool FrameChosen(const RenderSettings &settings);
bool BuiltInFrameChosen(const RenderSettings &settings); // "Kalvesta Özel 1" … "4", made from the source
bool FramePictureChosen(const RenderSettings &settings);
bool LogoChosen(const RenderSettings &settings);

// Whether the source's picture is a still beside its sound (an audio file's
// cover art) of known length: it is shown for the whole length.
bool ShowsStill(const SourceTraits &source);

// Whether the start cut seeks the source (-ss before its -i): what is cut is
// never decoded, and ffmpeg, transcoding, still begins at the exact frame.
// A still has its one picture at the very start, which a seek would pass, so
// its start is cut from the output instead.
bool SeeksSource(const RenderSettings &settings, const SourceTraits &source);
