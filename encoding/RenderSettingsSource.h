#pragma once

#include "encoding/RenderSettings.h"

// Whatever holds the render settings the user is editing. A command reads
// them at the moment it is built, so nothing is cached.
class RenderSettingsSource
{
public:
    virtual RenderSettings Settings() const = 0;

protected:
    ~RenderSettingsSource() = default;
};
