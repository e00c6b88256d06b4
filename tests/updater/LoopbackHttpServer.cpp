#include "LoopbackHttpServer.h"

#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::Accept);
}

void LoopbackHttpServer::Serve(const QString &path, const Answer &answer)
{
    m_answers[path] = answer;
}

QUrl LoopbackHttpServer::Url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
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
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            const bool wasComplete = request->contains("\r\n\r\n");
            request->append(socket->readAll());
            if (!wasComplete && request->contains("\r\n\r\n"))
                Respond(socket, *request);
        });
    }
}

void LoopbackHttpServer::Respond(QTcpSocket *socket, const QByteArray &request)
{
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

    const Answer answer = m_answers.value(path, Answer{404, "not here"});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n";
    if (!answer.location.isEmpty())
        head += "Location: " + answer.location + "\r\n";
    socket->write(head + "\r\n" + (answer.sendOnly < 0 ? answer.body : answer.body.left(answer.sendOnly)));
    if (answer.sendOnly >= 0 && answer.stall)
        return;
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    });
}
