#pragma once

#include <QByteArray>
#include <QDomElement>
#include <QString>
#include <QUrl>
#include <optional>

// A fetch of the manifest that has not finished within this time counts as
// not fetched.
inline constexpr int kManifestTimeLimitMs = 30000;
// A manifest is a few lines of XML; anything larger is not one.
inline constexpr qsizetype kManifestMaxBytes = 64 * 1024;

// Fetches the manifest over http or https, following at most
// kMaximumRedirects redirects, each allowed by LinkAllowed from the hop
// before it; empty when it cannot be fetched in time, the final answer is not
// a 2xx one, the reply is empty, or it is larger than kManifestMaxBytes (it
// is never read further than that).
QByteArray FetchManifest(const QUrl &url, int timeLimitMs = kManifestTimeLimitMs);

// The first element below root with the given name, depth-first in document
// order, names compared without regard to case; null when there is none.
QDomElement FindNode(const QDomElement &root, const QString &name);

// What a manifest offers: the build number and, when present, the link and
// the release notes.
struct ManifestOffer
{
    int update = 0;
    QString link;
    QString description;
};

// Reads a manifest; nullopt when it cannot be parsed or has no `update`
// element. Throws KalvestaError when the `update` text is not a whole number
// or one too large (or small) for a build number.
std::optional<ManifestOffer> ReadManifest(const QByteArray &xml);
