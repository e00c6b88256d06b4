#include "updater/UpdateDownloader.h"

#include "updater/UpdateNetwork.h"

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
#include <memory>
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

// The file a download goes into: created anew (O_EXCL with O_NOFOLLOW never
// opens what lies there already, a link least of all), kept within its
// bounds, synced when whole and removed otherwise.
class DownloadFile
{
public:
    DownloadFile(const QString &fileName, qint64 maxBytes) : m_fileName(fileName), m_maxBytes(maxBytes) {}
    ~DownloadFile()
    {
        if (m_created && !m_kept) {
            m_file.close();
            QFile::remove(m_fileName);
        }
    }

    QString Create()
    {
        const int handle = ::open(QFile::encodeName(m_fileName).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (handle < 0)
            return Caption::kCannotCreate.arg(ShownName(), SystemError());
        m_created = m_file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
        return {};
    }
    QString TooLarge(qint64 size, qint64 announced) const
    {
        if (size > m_maxBytes)
            return Caption::kTooLarge.arg(m_maxBytes / (1024 * 1024));
        return announced >= 0 && size > announced ? Caption::kOverAnnounced : QString();
    }
    // Writes a chunk unless it would take the file past its bounds.
    QString Append(const QByteArray &chunk, qint64 announced)
    {
        if (const QString reason = TooLarge(m_file.pos() + chunk.size(), announced); !reason.isEmpty())
            return reason;
        if (m_file.write(chunk) != chunk.size())
            return Caption::kCannotWrite.arg(ShownName(), m_file.errorString());
        return {};
    }
    qint64 Size() const { return m_file.pos(); }
    // Keeps the file once it is whole and on disk.
    QString Keep(qint64 announced)
    {
        if (announced >= 0 && Size() < announced)
            return Caption::kIncomplete;
        if (!m_file.flush())
            return Caption::kCannotWrite.arg(ShownName(), m_file.errorString());
        if (::fsync(m_file.handle()) != 0)
            return Caption::kCannotWrite.arg(ShownName(), SystemError());
        m_file.close();
        m_kept = true;
        return {};
    }

private:
    QString ShownName() const { return QFileInfo(m_fileName).fileName(); }

    QString m_fileName;
    qint64 m_maxBytes;
    QFile m_file;
    bool m_created = false;
    bool m_kept = false;
};

} // namespace

UpdateDownloader::UpdateDownloader(QObject *parent, const DownloadLimits &ALimits)
    : QObject(parent), m_limits(ALimits)
{
}

UpdateDownloader::Result UpdateDownloader::Download(const QUrl &url, const QString &AFileName)
{
    if (!IsWebLink(url))
        return {Status::Failed, Caption::kNotAWebLink};
    DownloadFile file(AFileName, m_limits.maxBytes);
    if (const QString reason = file.Create(); !reason.isEmpty())
        return {Status::Failed, reason};

    QNetworkAccessManager network; // keeps its cookies for the redirects of this download
    network.setProxy(QNetworkProxy::NoProxy);
    m_cancelled = false;
    std::unique_ptr<QNetworkReply> reply(network.get(DownloadRequest(url, m_limits.stallMs)));
    reply->setReadBufferSize(kNetworkReadBufferBytes);
    m_reply = reply.get();
    bool redirectRefused = false;
    FollowAllowedRedirects(reply.get(), url, &redirectRefused);
    QString failure;
    const auto fail = [&](const QString &reason) {
        if (failure.isEmpty())
            failure = reason;
        reply->abort();
    };
    bool begun = false;
    const auto takeData = [&] {
        if (!begun) {
            begun = true;
            emit WorkBegin(qMax<qint64>(Announced(reply.get()), 0));
        }
        if (const QString reason = file.Append(reply->readAll(), Announced(reply.get())); !reason.isEmpty())
            return fail(reason);
        emit Work(file.Size());
    };
    // A size above the limit is refused as soon as it is announced.
    connect(reply.get(), &QNetworkReply::metaDataChanged, this, [&] {
        if (const qint64 announced = Announced(reply.get()); announced > m_limits.maxBytes)
            fail(file.TooLarge(announced, -1));
    });
    // Progress is reported from the data itself: the reply's own progress
    // signal is throttled and may stay silent for a short or stalled body.
    connect(reply.get(), &QNetworkReply::readyRead, this, takeData);
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this,
            [&] { fail(Caption::kDeadline.arg(m_limits.deadlineMs / 60000.0)); });
    deadline.start(m_limits.deadlineMs);
    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    m_reply.clear();
    if (failure.isEmpty() && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        takeData();

    if (m_cancelled)
        return {Status::Cancelled, {}};
    if (!failure.isEmpty())
        return {Status::Failed, failure};
    if (redirectRefused)
        return {Status::Failed, Caption::kRedirectRefused};
    if (reply->error() != QNetworkReply::NoError)
        return {Status::Failed, ReplyError(reply.get(), m_limits)};
    if (const QString reason = file.Keep(Announced(reply.get())); !reason.isEmpty())
        return {Status::Failed, reason};
    return {Status::Done, {}};
}

void UpdateDownloader::Cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}
