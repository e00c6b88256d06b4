#include "updater/UpdateDownloader.h"

#include "updater/SystemErrorText.h"
#include "updater/UpdateNetwork.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace Caption {
const QString kCannotCreate = QStringLiteral("%1 oluşturulamadı: %2.");
const QString kCannotWrite = QStringLiteral("%1 yazılamadı: %2.");
const QString kIncomplete = QStringLiteral("İndirme yarıda kesildi.");
const QString kTooLarge = QStringLiteral("İndirilen dosya %1 MiB sınırını aşıyor.");
const QString kOverAnnounced = QStringLiteral("Sunucu duyurduğundan fazla veri gönderdi.");
const QString kDeadline = QStringLiteral("İndirme %1 dakika içinde bitmedi.");
const QString kNotAWebLink = QStringLiteral("Yalnız http ve https adreslerinden indirilir.");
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

qint64 Announced(QNetworkReply *reply)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

} // namespace

// The file a download goes into: created anew (O_EXCL with O_NOFOLLOW never
// opens what lies there already, a link least of all), written through its
// own descriptor so a failure names the system's reason, kept within its
// bounds, synced and handed over when whole and removed otherwise.
class UpdateDownloader::DownloadFile
{
public:
    DownloadFile(const QString &fileName, qint64 maxBytes) : m_fileName(fileName), m_maxBytes(maxBytes) {}
    ~DownloadFile()
    {
        if (m_identity)
            RemoveIfSame(m_fileName, *m_identity);
    }

    QString Create()
    {
        m_handle.Reset(::open(QFile::encodeName(m_fileName).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!m_handle.IsOpen())
            return Caption::kCannotCreate.arg(ShownName(), LastSystemErrorText());
        m_identity = IdentityOf(m_handle.Get());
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
        if (const QString reason = TooLarge(m_size + chunk.size(), announced); !reason.isEmpty())
            return reason;
        if (const int error = WriteAll(m_handle.Get(), chunk); error != 0)
            return Caption::kCannotWrite.arg(ShownName(), SystemErrorText(error));
        m_size += chunk.size();
        return {};
    }
    qint64 Size() const { return m_size; }
    // Hands the file over once it is whole and on disk.
    QString Keep(qint64 announced, FileHandle &kept)
    {
        if (announced >= 0 && Size() < announced)
            return Caption::kIncomplete;
        if (::fsync(m_handle.Get()) != 0)
            return Caption::kCannotWrite.arg(ShownName(), LastSystemErrorText());
        // The file will be run: no descriptor for writing may stay open.
        kept = ReopenReadOnly(m_handle.Get());
        if (!kept.IsOpen())
            return Caption::kCannotWrite.arg(ShownName(), LastSystemErrorText());
        m_handle.Reset();
        m_identity.reset();
        return {};
    }

private:
    QString ShownName() const { return QFileInfo(m_fileName).fileName(); }

    QString m_fileName;
    qint64 m_maxBytes;
    FileHandle m_handle;
    std::optional<FileIdentity> m_identity;
    qint64 m_size = 0;
};

// How one request of a download's chain ended.
struct UpdateDownloader::HopEnd
{
    Hop hop;
    QString failure; // set when the chain ends here without the file
    qint64 announced = -1;
};

UpdateDownloader::UpdateDownloader(QObject *parent, const DownloadLimits &ALimits)
    : QObject(parent), m_limits(ALimits)
{
}

UpdateDownloader::HopEnd UpdateDownloader::FetchHop(QNetworkAccessManager &network, const QUrl &url,
                                                    DownloadFile &file, QTimer &deadline, int redirectsSoFar)
{
    std::unique_ptr<QNetworkReply> reply(network.get(DownloadRequest(url, m_limits.stallMs)));
    reply->setReadBufferSize(kNetworkReadBufferBytes);
    m_reply = reply.get();
    QString failure;
    const auto fail = [&](const QString &reason) {
        if (failure.isEmpty())
            failure = reason;
        reply->abort();
    };
    bool begun = false;
    const auto takeData = [&] {
        // A redirect's or an error page's body is never part of the file.
        if (!IsSuccessStatus(reply.get()))
            return void(reply->readAll());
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
        const qint64 announced = Announced(reply.get());
        if (IsSuccessStatus(reply.get()) && announced > m_limits.maxBytes)
            fail(file.TooLarge(announced, -1));
    });
    // Progress is reported from the data itself: the reply's own progress
    // signal is throttled and may stay silent for a short or stalled body.
    connect(reply.get(), &QNetworkReply::readyRead, this, takeData);
    connect(&deadline, &QTimer::timeout, reply.get(),
            [&] { fail(Caption::kDeadline.arg(m_limits.deadlineMs / 60000.0)); });
    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    m_reply.clear();
    if (failure.isEmpty() && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        takeData();

    if (m_cancelled || !failure.isEmpty())
        return {{}, failure, -1};
    if (reply->error() != QNetworkReply::NoError)
        return {{}, ReplyFailureText(reply.get(), m_limits.stallMs), -1};
    const Hop hop = NextHop(reply.get(), redirectsSoFar);
    if (hop.kind == Hop::Kind::Refused)
        return {hop, hop.reason, -1};
    if (hop.kind == Hop::Kind::Final && !IsSuccessStatus(reply.get()))
        return {hop, ReplyFailureText(reply.get(), m_limits.stallMs), -1};
    return {hop, {}, Announced(reply.get())};
}

UpdateDownloader::Result UpdateDownloader::Download(const QUrl &url, const QString &AFileName)
{
    if (!IsWebLink(url))
        return {Status::Failed, Caption::kNotAWebLink, {}};
    DownloadFile file(AFileName, m_limits.maxBytes);
    if (const QString reason = file.Create(); !reason.isEmpty())
        return {Status::Failed, reason, {}};

    QNetworkAccessManager network; // keeps its cookies for the redirects of this download
    network.setProxy(QNetworkProxy::NoProxy);
    m_cancelled = false;
    QTimer deadline; // for the whole chain of requests
    deadline.setSingleShot(true);
    deadline.start(m_limits.deadlineMs);
    QUrl at = url;
    HopEnd end;
    for (int redirects = 0;; ++redirects) {
        end = FetchHop(network, at, file, deadline, redirects);
        if (end.hop.kind != Hop::Kind::Follow || !end.failure.isEmpty() || m_cancelled)
            break;
        if (!deadline.isActive()) {
            end.failure = Caption::kDeadline.arg(m_limits.deadlineMs / 60000.0);
            break;
        }
        at = end.hop.next;
    }

    if (m_cancelled)
        return {Status::Cancelled, {}, {}};
    if (!end.failure.isEmpty())
        return {Status::Failed, end.failure, {}};
    Result done{Status::Done, {}, {}};
    if (const QString reason = file.Keep(end.announced, done.file); !reason.isEmpty())
        return {Status::Failed, reason, {}};
    return done;
}

void UpdateDownloader::Cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}
