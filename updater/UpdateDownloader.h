#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkReply;

// A download that receives nothing for this long fails.
inline constexpr int kDownloadStallLimitMs = 60000;

// Downloads the new build into a file, synchronously: the call returns when
// the download has ended, while a nested event loop keeps the window live and
// delivers the progress signals.
class UpdateDownloader : public QObject
{
    Q_OBJECT
public:
    enum class Status { Done, Failed, Cancelled };
    struct Result
    {
        Status status = Status::Failed;
        QString errorText;
    };

    explicit UpdateDownloader(QObject *parent = nullptr, int stallLimitMs = kDownloadStallLimitMs);

    // Writes the body of url into AFileName (replacing it). The file is left
    // as written whatever the outcome; the caller decides what to keep.
    Result Download(const QUrl &url, const QString &AFileName);
    // Ends a running download; Download then returns Cancelled.
    void Cancel();
    bool IsRunning() const { return !m_reply.isNull(); }

signals:
    void WorkBegin(qint64 AWorkCountMax);
    void Work(qint64 AWorkCount);

private:
    int m_stallLimitMs;
    bool m_cancelled = false;
    QPointer<QNetworkReply> m_reply;
};
