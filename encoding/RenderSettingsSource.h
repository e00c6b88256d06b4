#pragma once

#include "encoding/RenderSettings.h"

// Whatever holds the render settings the user is editing. A command reads
// them at the moment it is built, so nothing is cached. Settings() throws
// KalvestaError with the reason when a value is one the settings reader
// refuses: nothing is to be built or run from it.
class RenderSettingsSource
{
public:
    virtual RenderSettings Settings() const = 0;
    // "Aynı Anda": how many jobs a run starts at once. Chosen beside the
    // settings but no part of them (presets leave it alone).
    virtual int ParallelJobs() const = 0;

protected:
    ~RenderSettingsSource() = default;
};
