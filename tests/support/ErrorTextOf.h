#pragma once

#include "tools/Text.h"

#include <QString>
#include <functional>

// The Turkish reason of the KalvestaError the work throws; empty when it
// throws none.
inline QString ErrorTextOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const KalvestaError &error) {
        return error.text;
    }
    return {};
}
