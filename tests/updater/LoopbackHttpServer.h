#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A tiny HTTP/1.1 server on 127.0.0.1 for the updater's tests: serves fixed
// answers by path, can cut a body off or stall in the middle of it, and
// records the request headers it got.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray location;     // sent as Location when not empty
        qsizetype sendOnly = -1; // send only this many body bytes, then...
        bool stall = false;      // ...keep the connection open (else close it)
    };

    LoopbackHttpServer();

    void Serve(const QString &path, const Answer &answer);
    QUrl Url(const QString &path) const;
    // The headers of the last request for path, names in lower case.
    QHash<QByteArray, QByteArray> LastHeaders(const QString &path) const { return m_headers.value(path); }
    int RequestCount(const QString &path) const { return m_counts.value(path); }

    // An address on 127.0.0.1 where nothing listens.
    static QUrl UnreachableUrl();

private:
    void Accept();
    void Respond(QTcpSocket *socket, const QByteArray &request);

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, QHash<QByteArray, QByteArray>> m_headers;
    QHash<QString, int> m_counts;
};
