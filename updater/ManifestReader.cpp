#include "updater/ManifestReader.h"

#include "tools/Text.h"
#include "updater/UpdateNetwork.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace Caption {
const QString kNotWholeNumber = QStringLiteral("'%1' geçerli bir tam sayı değil.");
} // namespace Caption

namespace {

int WholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw KalvestaError(Caption::kNotWholeNumber.arg(text));
    return value;
}

} // namespace

QByteArray FetchManifest(const QUrl &url, int timeLimitMs)
{
    if (!IsWebLink(url))
        return {};
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(UpdateRequest(url));
    reply->setReadBufferSize(kNetworkReadBufferBytes);
    bool refused = false;
    FollowAllowedRedirects(reply, url, &refused);
    QByteArray body;
    bool tooLarge = false;
    const auto takeData = [&] {
        body += reply->read(kManifestMaxBytes + 1 - body.size());
        if (body.size() > kManifestMaxBytes) {
            tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > kManifestMaxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, takeData);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(timeLimitMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!tooLarge && reply->error() == QNetworkReply::NoError && reply->isOpen())
        takeData();
    const bool fetched = !tooLarge && !refused && reply->error() == QNetworkReply::NoError;
    delete reply;
    return fetched ? body : QByteArray();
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
    return ManifestOffer{WholeNumber(update.text()), FindNode(root, QStringLiteral("link")).text(),
                         FindNode(root, QStringLiteral("description")).text()};
}
