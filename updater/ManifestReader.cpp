#include "ManifestReader.h"

#include "Text.h"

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
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(timeLimitMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    delete reply;
    return body;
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
