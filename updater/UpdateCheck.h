#pragma once

#include "updater/ManifestReader.h"

#include <QStringList>
#include <optional>

// A newer build the manifest offers for the installed program.
struct UpdateOffer
{
    QString FileName;     // the installed program
    QString DownloadLink; // where the new build lies
    QString Description;  // the release notes
};

// Arguments: the installed program's path, the manifest's address. Gives the
// offer when the manifest offers a build number greater than the installed
// one, with a link that LinkAllowed from the manifest's address; nullopt when
// the path is empty or nothing newer can be fetched. Throws KalvestaError when the program's version cannot
// be read or the offered build number is not a whole number.
std::optional<UpdateOffer> CheckForUpdate(const QStringList &AArguments,
                                          int manifestTimeLimitMs = kManifestTimeLimitMs);
