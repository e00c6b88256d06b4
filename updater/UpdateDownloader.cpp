#include "updater/UpdateDownloader.h"

#include "updater/SystemErrorText.h"
#include "updater/UpdateFiles.h"
#include "updater/UpdateNetwork.h"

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
// opens what lies there already, a link least of all) and claimed as this
// updater's from then on, so no other takes it for a leftover; written through its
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
        ClaimPartialFile(m_handle.Get());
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
        // Claimed through the new descriptor before the old one lets go.
        ClaimPartialFile(kept.Get());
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

// The state of the download in progress: its file, the requests' network
// (which keeps its cookies for the redirects of this download), the deadline
// of the whole chain and the request of the current hop.
struct UpdateDownloader::Active
{
    Active(const QString &fileName, qint64 maxBytes) : file(fileName, maxBytes) {}

    DownloadFile file;
    QNetworkAccessManager network;
    QTimer deadline;
    QUrl at;
    int redirects = 0;
    std::unique_ptr<QNetworkReply> reply;
    QString failure; // set when the chain ends here without the file
    bool begun = false;
};

UpdateDownloader::UpdateDownloader(QObject *parent, const DownloadLimits &ALimits)
    : QObject(parent), m_limits(ALimits)
{
}

UpdateDownloader::~UpdateDownloader() = default;

void UpdateDownloader::Start(const QUrl &url, const QString &AFileName)
{
    if (m_active)
        return;
    m_cancelled = false;
    m_result = {};
    if (!IsWebLink(url))
        return Complete({Status::Failed, Caption::kNotAWebLink, {}});
    auto active = std::make_unique<Active>(AFileName, m_limits.maxBytes);
    if (const QString reason = active->file.Create(); !reason.isEmpty())
        return Complete({Status::Failed, reason, {}});
    m_active = std::move(active);
    m_active->network.setProxy(QNetworkProxy::NoProxy);
    m_active->deadline.setSingleShot(true);
    connect(&m_active->deadline, &QTimer::timeout, this,
            [this] { Fail(Caption::kDeadline.arg(m_limits.deadlineMs / 60000.0)); });
    m_active->deadline.start(m_limits.deadlineMs);
    m_active->at = url;
    StartHop();
}

void UpdateDownloader::StartHop()
{
    Active &a = *m_active;
    a.reply.reset(a.network.get(DownloadRequest(a.at, m_limits.stallMs)));
    QNetworkReply *reply = a.reply.get();
    reply->setReadBufferSize(kNetworkReadBufferBytes);
    // A size above the limit is refused as soon as it is announced.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const qint64 announced = Announced(reply);
        if (IsSuccessStatus(reply) && announced > m_limits.maxBytes)
            Fail(m_active->file.TooLarge(announced, -1));
    });
    // Progress is reported from the data itself: the reply's own progress
    // signal is throttled and may stay silent for a short or stalled body.
    connect(reply, &QNetworkReply::readyRead, this, &UpdateDownloader::TakeData);
    connect(reply, &QNetworkReply::finished, this, &UpdateDownloader::HopFinished);
}

void UpdateDownloader::TakeData()
{
    QNetworkReply *reply = m_active->reply.get();
    // A redirect's or an error page's body is never part of the file.
    if (!IsSuccessStatus(reply))
        return void(reply->readAll());
    if (!m_active->begun) {
        m_active->begun = true;
        emit WorkBegin(qMax<qint64>(Announced(reply), 0));
    }
    if (const QString reason = m_active->file.Append(reply->readAll(), Announced(reply)); !reason.isEmpty())
        return Fail(reason);
    emit Work(m_active->file.Size());
}

// The first reason counts; the request's abort then finishes the hop.
void UpdateDownloader::Fail(const QString &reason)
{
    if (!m_active)
        return;
    if (m_active->failure.isEmpty())
        m_active->failure = reason;
    if (m_active->reply)
        m_active->reply->abort();
}

void UpdateDownloader::HopFinished()
{
    Active &a = *m_active;
    QNetworkReply *reply = a.reply.get();
    reply->disconnect(this);
    if (a.failure.isEmpty() && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        TakeData();
    // The finished request goes once its own signal has returned.
    a.reply.release()->deleteLater();
    if (m_cancelled)
        return Complete({Status::Cancelled, {}, {}});
    if (!a.failure.isEmpty())
        return Complete({Status::Failed, a.failure, {}});
    if (reply->error() != QNetworkReply::NoError)
        return Complete({Status::Failed, ReplyFailureText(reply, m_limits.stallMs), {}});
    const Hop hop = NextHop(reply, a.redirects);
    if (hop.kind == Hop::Kind::Refused)
        return Complete({Status::Failed, hop.reason, {}});
    if (hop.kind == Hop::Kind::Final && !IsSuccessStatus(reply))
        return Complete({Status::Failed, ReplyFailureText(reply, m_limits.stallMs), {}});
    if (hop.kind == Hop::Kind::Follow) {
        if (!a.deadline.isActive())
            return Complete({Status::Failed, Caption::kDeadline.arg(m_limits.deadlineMs / 60000.0), {}});
        a.at = hop.next;
        ++a.redirects;
        return StartHop();
    }
    Result done{Status::Done, {}, {}};
    if (const QString reason = a.file.Keep(Announced(reply), done.file); !reason.isEmpty())
        return Complete({Status::Failed, reason, {}});
    Complete(std::move(done));
}

// Told from the event loop, never from inside Start(). The download's state
// (a file not handed over is removed with it) goes first, once the request
// whose signal brought us here has returned: its network owns it.
void UpdateDownloader::Complete(Result result)
{
    m_result = std::move(result);
    std::shared_ptr<Active> ended(m_active.release());
    if (ended)
        ended->deadline.stop();
    QMetaObject::invokeMethod(
        this,
        [this, ended]() mutable {
            ended.reset();
            emit Finished();
        },
        Qt::QueuedConnection);
}

void UpdateDownloader::Cancel()
{
    if (!m_active)
        return;
    m_cancelled = true;
    if (m_active->reply)
        m_active->reply->abort();
}
