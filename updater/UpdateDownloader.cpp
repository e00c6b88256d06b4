#include "UpdateDownloader.h"

#include "UpdateNetwork.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Caption {
const QString kCannotCreate = QStringLiteral("%1 oluşturulamadı: %2");
const QString kCannotWrite = QStringLiteral("%1 yazılamadı: %2");
const QString kIncomplete = QStringLiteral("İndirme yarıda kesildi.");
const QString kTooLarge = QStringLiteral("İndirilen dosya %1 MiB sınırını aşıyor.");
const QString kOverAnnounced = QStringLiteral("Sunucu duyurduğundan fazla veri gönderdi.");
const QString kDeadline = QStringLiteral("İndirme %1 dakika içinde bitmedi.");
const QString kStalled = QStringLiteral("Sunucudan %1 saniyedir veri gelmiyor.");
const QString kRedirectRefused = QStringLiteral("İzin verilmeyen bir adrese yönlendirildi.");
const QString kNotAWebLink = QStringLiteral("Yalnız http ve https adreslerinden indirilir.");
const QString kServerStatus = QStringLiteral("Sunucu %1 yanıtını verdi.");
} // namespace Caption

namespace {

QNetworkRequest DownloadRequest(const QUrl &url, int stallLimitMs)
{
    QNetworkRequest request = UpdateRequest(url);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    request.setTransferTimeout(stallLimitMs);
    return request;
}

// Creates the file anew: O_EXCL with O_NOFOLLOW never opens what lies there
// already, a link least of all.
int CreateExclusive(const QString &fileName)
{
    return ::open(QFile::encodeName(fileName).constData(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

qint64 Announced(QNetworkReply *reply)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

// Why a reply that Qt ended with an error failed, said shortly.
QString ReplyError(QNetworkReply *reply, const DownloadLimits &limits)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return Caption::kServerStatus.arg(status);
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return Caption::kStalled.arg(limits.stallMs / 1000.0);
    // Qt itself refuses a redirect to a scheme it does not speak over http
    // (file:, data:); the link itself was a web link.
    if (reply->error() == QNetworkReply::ProtocolUnknownError)
        return Caption::kRedirectRefused;
    return reply->errorString();
}

} // namespace

UpdateDownloader::UpdateDownloader(QObject *parent, const DownloadLimits &ALimits)
    : QObject(parent), m_limits(ALimits)
{
}

UpdateDownloader::Result UpdateDownloader::Download(const QUrl &url, const QString &AFileName)
{
    if (!IsWebLink(url))
        return {Status::Failed, Caption::kNotAWebLink};
    const QString shownName = QFileInfo(AFileName).fileName();
    const int handle = CreateExclusive(AFileName);
    if (handle < 0)
        return {Status::Failed, Caption::kCannotCreate.arg(shownName, SystemError())};
    QFile file;
    file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);

    QNetworkAccessManager network; // keeps its cookies for the redirects of this download
    network.setProxy(QNetworkProxy::NoProxy);
    m_cancelled = false;
    QNetworkReply *reply = network.get(DownloadRequest(url, m_limits.stallMs));
    reply->setReadBufferSize(kNetworkReadBufferBytes);
    m_reply = reply;
    bool redirectRefused = false;
    FollowAllowedRedirects(reply, url, &redirectRefused);
    QString failure;
    const auto fail = [&](const QString &reason) {
        if (failure.isEmpty())
            failure = reason;
        reply->abort();
    };
    const auto tooLarge = [&](qint64 size) {
        if (size > m_limits.maxBytes)
            return Caption::kTooLarge.arg(m_limits.maxBytes / (1024 * 1024));
        const qint64 announced = Announced(reply);
        return announced >= 0 && size > announced ? Caption::kOverAnnounced : QString();
    };
    bool begun = false;
    const auto takeData = [&] {
        if (!begun) {
            begun = true;
            emit WorkBegin(qMax<qint64>(Announced(reply), 0));
        }
        const QByteArray chunk = reply->readAll();
        if (const QString reason = tooLarge(file.pos() + chunk.size()); !reason.isEmpty())
            return fail(reason);
        if (file.write(chunk) != chunk.size())
            return fail(Caption::kCannotWrite.arg(shownName, file.errorString()));
        emit Work(file.pos());
    };
    // A size above the limit is refused as soon as it is announced.
    connect(reply, &QNetworkReply::metaDataChanged, this, [&] {
        if (Announced(reply) > m_limits.maxBytes)
            fail(Caption::kTooLarge.arg(m_limits.maxBytes / (1024 * 1024)));
    });
    // Progress is reported from the data itself: the reply's own progress
    // signal is throttled and may stay silent for a short or stalled body.
    connect(reply, &QNetworkReply::readyRead, this, takeData);
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this,
            [&] { fail(Caption::kDeadline.arg(m_limits.deadlineMs / 60000.0)); });
    deadline.start(m_limits.deadlineMs);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    if (failure.isEmpty() && reply->error() == QNetworkReply::NoError && reply->isOpen() &&
        reply->bytesAvailable() > 0)
        takeData();

    Result result{Status::Done, {}};
    if (m_cancelled)
        result = {Status::Cancelled, {}};
    else if (!failure.isEmpty())
        result = {Status::Failed, failure};
    else if (redirectRefused)
        result = {Status::Failed, Caption::kRedirectRefused};
    else if (reply->error() != QNetworkReply::NoError)
        result = {Status::Failed, ReplyError(reply, m_limits)};
    else if (Announced(reply) >= 0 && file.pos() < Announced(reply))
        result = {Status::Failed, Caption::kIncomplete};
    else if (!file.flush())
        result = {Status::Failed, Caption::kCannotWrite.arg(shownName, file.errorString())};
    else if (::fsync(file.handle()) != 0)
        result = {Status::Failed, Caption::kCannotWrite.arg(shownName, SystemError())};
    file.close();
    if (result.status != Status::Done)
        QFile::remove(AFileName);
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
