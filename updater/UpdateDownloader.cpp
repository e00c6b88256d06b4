#include "UpdateDownloader.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace Caption {
const QString kCannotWrite = QStringLiteral("%1 dosyasına yazılamadı: %2");
const QString kIncomplete = QStringLiteral("İndirme yarıda kesildi.");
} // namespace Caption

namespace {

QNetworkRequest DownloadRequest(const QUrl &url, int stallLimitMs)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(stallLimitMs);
    return request;
}

// A reply that ended without error but short of its announced length.
bool EndedShort(QNetworkReply *reply, qint64 written)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() && written < length.toLongLong();
}

} // namespace

UpdateDownloader::UpdateDownloader(QObject *parent, int stallLimitMs)
    : QObject(parent), m_stallLimitMs(stallLimitMs)
{
}

UpdateDownloader::Result UpdateDownloader::Download(const QUrl &url, const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {Status::Failed, Caption::kCannotWrite.arg(AFileName, file.errorString())};

    QNetworkAccessManager network; // keeps its cookies for the redirects of this download
    network.setProxy(QNetworkProxy::NoProxy);
    m_cancelled = false;
    QNetworkReply *reply = network.get(DownloadRequest(url, m_stallLimitMs));
    m_reply = reply;
    QString writeError;
    bool begun = false;
    // Progress is reported from the data itself: the reply's own progress
    // signal is throttled and may stay silent for a short or stalled body.
    connect(reply, &QNetworkReply::readyRead, this, [&] {
        if (!begun) {
            begun = true;
            emit WorkBegin(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        }
        const QByteArray chunk = reply->readAll();
        if (file.write(chunk) != chunk.size()) {
            writeError = Caption::kCannotWrite.arg(AFileName, file.errorString());
            reply->abort();
        }
        emit Work(file.pos());
    });
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    if (writeError.isEmpty() && file.write(rest) != rest.size())
        writeError = Caption::kCannotWrite.arg(AFileName, file.errorString());
    const bool flushed = file.flush();
    const qint64 written = file.size();
    file.close();

    Result result{Status::Done, {}};
    if (m_cancelled)
        result = {Status::Cancelled, {}};
    else if (!writeError.isEmpty())
        result = {Status::Failed, writeError};
    else if (reply->error() != QNetworkReply::NoError)
        result = {Status::Failed, reply->errorString()};
    else if (!flushed)
        result = {Status::Failed, Caption::kCannotWrite.arg(AFileName, file.errorString())};
    else if (EndedShort(reply, written))
        result = {Status::Failed, Caption::kIncomplete};
    m_reply.clear();
    delete reply;
    return result;
}

void UpdateDownloader::Cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}
