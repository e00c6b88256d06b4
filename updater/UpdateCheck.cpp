/*
 * Compares the installed program's build with the one the manifest offers and passes on an offer
 * that is newer and has an allowed link.
 */
#include "updater/UpdateCheck.h"

#include "updater/ElfVersionReader.h"
#include "updater/UpdateNetwork.h"

std::optional<UpdateOffer> CheckForUpdate(const QStringList &AArguments, int manifestTimeLimitMs)
{
    const QString fileName = AArguments.value(0);
    if (fileName.isEmpty())
        return std::nullopt;
    const QString manifestUrl = AArguments.value(1);
    const int installedBuild = GetFileBuildNumber(fileName);
    const std::optional<ManifestOffer> offer =
        ReadManifest(FetchManifest(QUrl(manifestUrl), manifestTimeLimitMs));
    // An equal build is no update: with 120 installed, 120 gives nullopt and 121 goes on to the
    // link check.
    if (!offer || offer->update <= installedBuild ||
        !LinkAllowed(QUrl(manifestUrl), QUrl(offer->link.trimmed())))
        return std::nullopt;
    return UpdateOffer{fileName, offer->link.trimmed(), offer->description};
}
