/*
 * Joins the three version numbers of the build configuration with dots.
 */
#include "base/AppVersion.h"

#include <BuildConfig.h>

QString GetVersionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(BuildConfig::versionMajor)
        .arg(BuildConfig::versionMinor)
        .arg(BuildConfig::versionRelease);
}
