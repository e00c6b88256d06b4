// The program's file version as an ELF note the updater reads from the file.
#include "updater/VersionNoteLayout.h"

#include <BuildConfig.h>

KALVESTA_VERSION_NOTE(BuildConfig::versionMajor, BuildConfig::versionMinor, BuildConfig::versionRelease,
                      BuildConfig::versionBuild);
