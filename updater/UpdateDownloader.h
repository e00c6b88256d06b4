#pragma once

#include "updater/FileHandle.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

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

// Downloads the new build into a file, driven by signals: Start() returns at
// once, each answer of the chain of requests starts the next, and Finished
// tells the end; nothing waits inside. The data streams to the file; only a
// small buffer of it is ever in memory.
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
    ~UpdateDownloader() override;

    void SetLimits(const DownloadLimits &ALimits) { m_limits = ALimits; }

    // Starts writing the body of url into AFileName, which it creates and
    // which must not exist yet (an existing file or link there is never
    // followed or touched). Follows at most kMaximumRedirects redirects
    // itself, each hop allowed by LinkAllowed from the one before, and takes
    // only the body of a final 2xx answer. The file is synced to disk and
    // handed over open when the download is Done, and removed on every other
    // outcome (only while the name still names it). Finished is sent once,
    // from the event loop, even for a download refused at once.
    void Start(const QUrl &url, const QString &AFileName);
    // The result of the download that sent Finished last.
    Result TakeResult() { return std::move(m_result); }
    // Ends a running download; it finishes Cancelled.
    void Cancel();
    bool IsRunning() const { return m_active != nullptr; }

signals:
    void WorkBegin(qint64 AWorkCountMax);
    void Work(qint64 AWorkCount);
    void Finished();

private:
    class DownloadFile;
    struct Active;
    void StartHop();
    void TakeData();
    void HopFinished();
    void Fail(const QString &reason);
    void Complete(Result result);

    DownloadLimits m_limits;
    bool m_cancelled = false;
    std::unique_ptr<Active> m_active;
    Result m_result;
};
