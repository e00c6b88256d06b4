#pragma once

#include "encoding/ColourStep.h"
#include "encoding/RenderGeometry.h"
#include "videolist/VideoEntry.h"

#include <QString>
#include <optional>

struct RenderSettings;
struct Workspace;

// The intro played before every output and the outro after it, as probed
// once for a whole run: each is an entry like a source's.
struct JoinClips
{
    std::optional<VideoEntry> intro;
    std::optional<VideoEntry> outro;
    bool IsEmpty() const { return !intro && !outro; }
    // How long the two last together; their lengths as the probe found them.
    double Seconds() const;
};

// Probes the chosen intro and outro of the settings' libraries (one ffprobe
// run each, none for "Yok"). A chosen clip whose file is gone is an entry
// that is not readable.
JoinClips ProbeJoinClips(const Workspace &workspace, const RenderSettings &settings);

// Why the clips cannot be joined (a clip that cannot be read, has no picture
// or no length); empty when they can.
QString JoinClipsProblem(const JoinClips &clips);

// Whether the command makes its sound in the graph, joined part by part: with
// an intro or an outro, and for an output of sound alone.
bool JoinsInGraph(const RenderSettings &settings, const JoinClips &clips);

// What the joining part of the graph is made from. The main video is what the
// rest of the graph made of the source (trims, speed, crop, effects, overlays
// all apply to it alone); the clips are only fitted to the output's box.
struct JoinParts
{
    QString mainVideo;      // the main picture's label ("[base3]"); empty for an output of sound alone
    QString mainSound;      // the source's sound ("[0:a:0]"); empty: silence as long as the main part
    QString soundFilters;   // tempo and level for the main sound ("atempo=1.5,volume=0.5"), may be empty
    double trimStart = 0;   // output seconds cut from the main part's start in the graph
    double trimLength = 0;  // output seconds kept of it; 0 all
    double mainSeconds = 0; // the main part's length in the output, 0 unknown
    int firstClipInput = 1; // the intro's input number; the outro's follows
    PixelSize box;          // the output's size
    QString rate;           // the output's frame rate ("30", "30000/1001")
    int aspectMode = 0;     // "Görüntü Oranı"
    ColourGoal goal;
    bool withSound = true; // false for a silent preview
};

// The graph text that joins the parts (to be appended after "; ") and the
// labels of the joined picture and sound; a label is empty when the output
// has no such stream.
struct JoinedGraph
{
    QString text;
    QString video;
    QString sound;
};
JoinedGraph BuildJoinGraph(const JoinParts &parts, const JoinClips &clips);
