#pragma once

#include "updater/FileHandle.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// How long and how large a download may be. It fails when nothing arrives
// for stallMs, when it has not ended after deadlineMs, or when it grows past
// maxBytes or past the size the server announced.
struct DownloadLimits
{
    int stallMs = 60 * 1000;
    int deadlineMs = 30 * 60 * 1000;
    qint64 maxBytes = qint64(512) * 1024 * 1024;
};

// Downloads the new build into a file, synchronously: the call returns when
// the download has ended, while a nested event loop keeps the window live and
// delivers the progress signals. The data streams to the file; only a small
// buffer of it is ever in memory.
class UpdateDownloader : public QObject
{
    Q_OBJECT
public:
    enum class Status { Done, Failed, Cancelled };
    struct Result
    {
        Status status = Status::Failed;
        QString errorText;
        // Done: the very file created and written, open read-only (the
        // installer verifies and installs exactly it).
        FileHandle file;
    };

    explicit UpdateDownloader(QObject *parent = nullptr, const DownloadLimits &ALimits = {});

    void SetLimits(const DownloadLimits &ALimits) { m_limits = ALimits; }

    // Writes the body of url into AFileName, which it creates and which must
    // not exist yet (an existing file or link there is never followed or
    // touched). Follows at most kMaximumRedirects redirects itself, each hop
    // allowed by LinkAllowed from the one before, and takes only the body of
    // a final 2xx answer. The file is synced to disk and handed over open
    // when the download is Done, and removed on every other outcome (only
    // while the name still names it).
    Result Download(const QUrl &url, const QString &AFileName);
    // Ends a running download; Download then returns Cancelled.
    void Cancel();
    bool IsRunning() const { return !m_reply.isNull(); }

signals:
    void WorkBegin(qint64 AWorkCountMax);
    void Work(qint64 AWorkCount);

private:
    class DownloadFile;
    struct HopEnd;
    HopEnd FetchHop(QNetworkAccessManager &network, const QUrl &url, DownloadFile &file, QTimer &deadline,
                    int redirectsSoFar);

    DownloadLimits m_limits;
    bool m_cancelled = false;
    QPointer<QNetworkReply> m_reply;
};
