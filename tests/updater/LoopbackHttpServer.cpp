/*
 * Plays a web server on the local machine that gives prepared answers by path, over http or https.
 * Serve stores an answer; Accept gathers a request until its head is complete; Respond records it,
 * looks up the answer and picks how to send it: whole, cut off, held back, byte by byte or
 * generated. The work hangs on signals and timers, so the thread must run an event loop.
 */
#include "tests/updater/LoopbackHttpServer.h"

#include "tests/updater/TestCertificate.h"

#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>

LoopbackHttpServer::LoopbackHttpServer() : m_server(std::make_unique<QTcpServer>())
{
    Listen();
}

LoopbackHttpServer::LoopbackHttpServer(const TestCertificate &ACertificate)
    : m_scheme(QStringLiteral("https"))
{
    // The certificate and key go in while the pointer still has the QSslServer type, and before
    // Listen, so the first handshake already finds them.
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(ACertificate.certificate);
    configuration.setPrivateKey(ACertificate.key);
    server->setSslConfiguration(configuration);
    m_server = std::move(server);
    Listen();
}

void LoopbackHttpServer::Listen()
{
    // Port 0 lets the system choose a free port, so Url gives a usable address only after this
    // call.
    m_server->listen(QHostAddress::LocalHost, 0);
    // Over https a connection is pending only once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::Accept);
}

void LoopbackHttpServer::Serve(const QString &path, const Answer &answer)
{
    m_answers[path] = answer;
}

// Odd hops send a full address and even hops just a path, so clients meet both forms. For /a with
// 2 redirects, /a points to the full address of /a/1, /a/1 to the path /a/final, and /a/final is
// returned. With 0 redirects the answer is served at path itself.
QString LoopbackHttpServer::ServeBehindRedirects(const QString &path, int redirects, const Answer &answer)
{
    QString at = path;
    for (int hop = 1; hop <= redirects; ++hop) {
        const QString next =
            hop == redirects ? path + QStringLiteral("/final") : path + QStringLiteral("/%1").arg(hop);
        const QByteArray location = hop % 2 == 0 ? next.toUtf8() : Url(next).toEncoded();
        Serve(at, {302, "", location});
        at = next;
    }
    Serve(at, answer);
    return at;
}

QUrl LoopbackHttpServer::Url(const QString &path) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(m_server->serverPort()).arg(path));
}

QUrl LoopbackHttpServer::UnreachableUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/update/version.xml").arg(port));
}

void LoopbackHttpServer::Accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // nextPendingConnection hands out a child of the server; the new parent keeps it from
        // being destroyed with m_server.
        socket->setParent(this);
        auto request = std::make_shared<QByteArray>();
        const auto take = [this, socket, request] {
            // The end of the head may arrive split over two reads, so the whole buffer is
            // searched. wasComplete keeps a connection from being answered again when more bytes
            // follow.
            const bool wasComplete = request->contains("\r\n\r\n");
            request->append(socket->readAll());
            if (!wasComplete && request->contains("\r\n\r\n"))
                Respond(socket, *request);
        };
        connect(socket, &QTcpSocket::readyRead, this, take);
        // Over https the request may have come with the handshake already.
        if (socket->bytesAvailable() > 0)
            take();
    }
}

void LoopbackHttpServer::Respond(QTcpSocket *socket, const QByteArray &request)
{
    // Splitting at the newline leaves a carriage return on the header lines, which trimmed
    // removes. value gives an empty array for a missing part, so a malformed request line ends up
    // with an empty path.
    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    const QString path = QString::fromLatin1(lines.value(0).split(' ').value(1));
    QHash<QByteArray, QByteArray> headers;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
    }
    m_headers[path] = headers;
    ++m_counts[path];
    connect(socket, &QTcpSocket::bytesWritten, this, [this, path](qint64 bytes) { m_sent[path] += bytes; });

    const Answer answer = m_answers.value(path, Answer{404, "not here"});
    if (answer.silent)
        return;
    if (answer.endlessHead)
        return SendHeadWithoutEnd(socket);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
    // The length covers the full body even when sendOnly cuts it: unless announce overrides it, a
    // body of 100 bytes with sendOnly 40 announces 100 and sends 40.
    if (!answer.noLength)
        head += "Content-Length: " +
                QByteArray::number(answer.announce >= 0 ? answer.announce : answer.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    if (!answer.location.isEmpty())
        head += "Location: " + answer.location + "\r\n";
    const QByteArray body = answer.sendOnly < 0 ? answer.body : answer.body.left(answer.sendOnly);
    if (answer.dripMs > 0) {
        socket->write(head + "\r\n");
        return Drip(socket, body, answer.dripMs);
    }
    socket->write(head + "\r\n" + body);
    if (answer.sendOnly >= 0 && answer.hold)
        return m_held.append({socket, answer.body.mid(answer.sendOnly)});
    if (answer.sendOnly >= 0 && answer.stall)
        return;
    if (answer.extraBytes != 0)
        return Generate(socket, answer.extraBytes);
    CloseWhenSent(socket);
}

void LoopbackHttpServer::ReleaseHeld()
{
    // The list is emptied before the loop, so a second call finds nothing to send twice.
    for (const Held &held : std::exchange(m_held, {})) {
        if (!held.socket || held.socket->state() != QAbstractSocket::ConnectedState)
            continue;
        held.socket->write(held.rest);
        CloseWhenSent(held.socket);
    }
}

// Needs bytes still waiting when called, since the signal that they were written is what closes
// the connection.
void LoopbackHttpServer::CloseWhenSent(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    });
}

// A header line every few milliseconds, for as long as the client listens.
void LoopbackHttpServer::SendHeadWithoutEnd(QTcpSocket *socket)
{
    socket->write("HTTP/1.1 200 Answer\r\n");
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket] {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->write("X-Padding: more\r\n");
    });
    timer->start(20);
}

// The timer is a child of the socket and ends with it. For a body of 3 bytes, three ticks write
// and the fourth stops the timer, leaving the connection open.
void LoopbackHttpServer::Drip(QTcpSocket *socket, const QByteArray &body, int intervalMs)
{
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, body, sent, timer] {
        if (*sent >= body.size() || socket->state() != QAbstractSocket::ConnectedState)
            return timer->stop();
        socket->write(body.mid((*sent)++, 1));
    });
    timer->start(intervalMs);
}

// Keeps at most two chunks waiting in the socket, so the server itself never
// holds more than that however much it sends.
void LoopbackHttpServer::Generate(QTcpSocket *socket, qint64 bytes)
{
    static constexpr qint64 kChunk = 64 * 1024;
    auto left = std::make_shared<qint64>(bytes);
    const auto topUp = [socket, left] {
        while (*left != 0 && socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < kChunk) {
            // A negative count means no end, as left then stays unchanged and never reaches 0. For
            // 100000 bytes the chunks are 65536 and 34464.
            const qint64 size = *left < 0 ? kChunk : qMin(kChunk, *left);
            socket->write(QByteArray(size, 'x'));
            if (*left > 0)
                *left -= size;
        }
        if (*left == 0 && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}
