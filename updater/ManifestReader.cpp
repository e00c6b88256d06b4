/*
 * Turns a manifest address into a build number, link and notes in two separate steps:
 * FetchManifest gathers the bytes and ReadManifest parses them. FetchManifest runs one FetchHop
 * per address, each in a nested event loop, and goes on while NextHop answers Follow. A single
 * timer spans the whole chain, so redirects cannot stretch the time limit. A failed fetch ends as
 * an empty array, which ReadManifest turns into nullopt, while a bad build number throws.
 */
#include "updater/ManifestReader.h"

#include "tools/Text.h"
#include "updater/UpdateNetwork.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

namespace Caption {
const QString kNotWholeNumber = QStringLiteral("'%1' geçerli bir tam sayı değil.");
const QString kTooLarge = QStringLiteral("'%1' sürüm numarası olamayacak kadar büyük bir sayı.");
const QString kTooSmall = QStringLiteral("'%1' sürüm numarası olamayacak kadar küçük bir sayı.");
} // namespace Caption

namespace {

// A number written in digits that does not fit is told apart from text that
// is no number at all.
int WholeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    if (ok)
        return value;
    // toInt fails for plain text and for overflow alike, and the pattern separates them:
    // 99999999999 is too large, -99999999999 too small, and 12a no whole number.
    static const QRegularExpression digits(QStringLiteral("^([+-]?)[0-9]+$"));
    const QRegularExpressionMatch match = digits.match(trimmed);
    if (!match.hasMatch())
        throw KalvestaError(Caption::kNotWholeNumber.arg(text));
    throw KalvestaError(
        (match.captured(1) == QLatin1String("-") ? Caption::kTooSmall : Caption::kTooLarge).arg(trimmed));
}

// One hop of the manifest's fetch: the body of a final 2xx answer, at most
// kManifestMaxBytes + 1 bytes of it, or where a redirect leads.
struct ManifestHop
{
    Hop hop;
    QByteArray body;
    bool fetched = false;
};

ManifestHop FetchHop(QNetworkAccessManager &network, const QUrl &url, int redirectsSoFar, QTimer &limit)
{
    std::unique_ptr<QNetworkReply> reply(network.get(UpdateRequest(url)));
    reply->setReadBufferSize(kNetworkReadBufferBytes);
    QByteArray body;
    bool tooLarge = false;
    const auto takeData = [&] {
        if (!IsSuccessStatus(reply.get()))
            return void(reply->readAll());
        // Asking for one byte past the limit is what reveals an oversized body: with 65536 bytes
        // held, one more can still be read, and 65537 triggers the abort.
        body += reply->read(kManifestMaxBytes + 1 - body.size());
        if (body.size() > kManifestMaxBytes) {
            tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (IsSuccessStatus(reply.get()) && announced.isValid() &&
            announced.toLongLong() > kManifestMaxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), takeData);
    QEventLoop loop;
    // The timer outlives this hop; with the reply as receiver, the connection ends when the reply
    // is destroyed.
    QObject::connect(&limit, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not signal again, so entering the loop then would
    // leave nothing to quit it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Bytes may still be buffered when the reply finishes, so the rest is taken here.
    if (!tooLarge && reply->error() == QNetworkReply::NoError && reply->isOpen())
        takeData();
    if (tooLarge || reply->error() != QNetworkReply::NoError)
        return {};
    const Hop hop = NextHop(reply.get(), redirectsSoFar);
    return {hop, body, hop.kind == Hop::Kind::Final && IsSuccessStatus(reply.get())};
}

} // namespace

QByteArray FetchManifest(const QUrl &url, int timeLimitMs)
{
    if (!IsWebLink(url))
        return {};
    QNetworkAccessManager network;
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(timeLimitMs);
    QUrl at = url;
    // An expired single-shot timer is inactive, so a redirect that arrives as time runs out is not
    // followed.
    for (int redirects = 0; limit.isActive(); ++redirects) {
        const ManifestHop fetched = FetchHop(network, at, redirects, limit);
        if (fetched.hop.kind != Hop::Kind::Follow)
            return fetched.fetched ? fetched.body : QByteArray();
        at = fetched.hop.next;
    }
    return {};
}

QDomElement FindNode(const QDomElement &root, const QString &name)
{
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
        if (const QDomElement found = FindNode(child, name); !found.isNull())
            return found;
    }
    return {};
}

std::optional<ManifestOffer> ReadManifest(const QByteArray &xml)
{
    QDomDocument document;
    if (xml.isEmpty() || !document.setContent(xml))
        return std::nullopt;
    const QDomElement root = document.documentElement();
    const QDomElement update = FindNode(root, QStringLiteral("update"));
    if (update.isNull())
        return std::nullopt;
    // Only the number is required: a missing link or description is a null element whose text is
    // empty, while an empty update element throws, having no digits.
    return ManifestOffer{WholeNumber(update.text()), FindNode(root, QStringLiteral("link")).text(),
                         FindNode(root, QStringLiteral("description")).text()};
}
