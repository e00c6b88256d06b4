/*
 * Sets the rules for the updater's web requests and puts their failures into words. UpdateRequest
 * builds each request with Qt's redirects switched off, and NextHop then reads the finished reply
 * and decides whether to stop, go on or refuse. A Final hop says only that the chain has ended, so
 * IsSuccessStatus must still accept the answer before its body is used. ReplyFailureText turns a
 * failed reply into the user's message. No state is kept here: the caller counts the redirects and
 * passes the number in.
 */
#include "updater/UpdateNetwork.h"

#include <QNetworkReply>

namespace Caption {
const QString kTooManyRedirects = QStringLiteral("Sunucu %1 kereden fazla yönlendirdi.");
const QString kRedirectRefused = QStringLiteral("İzin verilmeyen bir adrese yönlendirildi.");
const QString kRedirectDowngrade =
    QStringLiteral("https bağlantısından güvensiz bir http adresine yönlendirildi.");
const QString kServerStatus = QStringLiteral("Sunucu %1 yanıtını verdi.");
const QString kHeadNeverEnded = QStringLiteral("Sunucunun yanıtı %1 saniyede başlamadı.");
const QString kStalled = QStringLiteral("Sunucudan %1 saniyedir veri gelmiyor.");
const QString kConnectionClosed = QStringLiteral("Sunucu bağlantıyı kapattı.");
const QString kConnectionRefused = QStringLiteral("Sunucu bağlantıyı reddetti.");
const QString kHostNotFound = QStringLiteral("Sunucu bulunamadı: %1");
const QString kTimedOut = QStringLiteral("Sunucuya bağlanılamadı: zaman aşımı.");
const QString kSecureFailed = QStringLiteral("Güvenli bağlantı kurulamadı: %1");
const QString kNoNetwork = QStringLiteral("Ağ bağlantısı yok: %1");
const QString kProxy = QStringLiteral("Vekil sunucu hatası: %1");
const QString kNetwork = QStringLiteral("Ağ hatası: %1");
} // namespace Caption

namespace {

bool IsRedirectStatus(int status)
{
    // Other 3xx codes, such as 304, end the chain as Final and are then turned down by
    // IsSuccessStatus.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int StatusOf(QNetworkReply *reply)
{
    // Without an HTTP answer the attribute is invalid and toInt gives 0, which callers read as "no
    // status".
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QUrl LocationOf(QNetworkReply *reply)
{
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    return target.isEmpty() ? QUrl() : reply->url().resolved(target);
}

bool IsDowngrade(const QUrl &from, const QUrl &to)
{
    // True for any step from https to another scheme; http to http and http to https pass.
    return from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
}

} // namespace

bool IsWebLink(const QUrl &AUrl)
{
    const QString scheme = AUrl.scheme().toLower();
    return AUrl.isValid() && !AUrl.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool LinkAllowed(const QUrl &AFrom, const QUrl &ATo)
{
    // NextHop makes the same two tests one by one so that it can name the reason; a change to the
    // rule belongs in both places.
    return IsWebLink(ATo) && !IsDowngrade(AFrom, ATo);
}

QNetworkRequest UpdateRequest(const QUrl &AUrl)
{
    QNetworkRequest request(AUrl);
    // Naming an encoding ourselves turns off Qt's transparent decompression.
    request.setRawHeader("Accept-Encoding", "identity");
    // Qt 6.4 ends a chain of two or more user-verified redirects with no
    // error and an empty body; each hop is therefore a request of its own.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

Hop NextHop(const QUrl &AFrom, int AStatus, const QUrl &ALocation, int ARedirectsSoFar)
{
    // A redirect status without a Location has nowhere to go and counts as Final; its 3xx status
    // then keeps the body from being taken.
    if (!IsRedirectStatus(AStatus) || ALocation.isEmpty())
        return {};
    // The count is of redirects already followed: with 9 the tenth is still followed, with 10 the
    // next is refused.
    if (ARedirectsSoFar >= kMaximumRedirects)
        return {Hop::Kind::Refused, {}, Caption::kTooManyRedirects.arg(kMaximumRedirects)};
    // Tested before the downgrade, which would also match https to ftp; the downgrade text, which
    // speaks of http, is thus left for http targets.
    if (!IsWebLink(ALocation))
        return {Hop::Kind::Refused, {}, Caption::kRedirectRefused};
    if (IsDowngrade(AFrom, ALocation))
        return {Hop::Kind::Refused, {}, Caption::kRedirectDowngrade};
    return {Hop::Kind::Follow, ALocation, {}};
}

Hop NextHop(QNetworkReply *AReply, int ARedirectsSoFar)
{
    return NextHop(AReply->url(), StatusOf(AReply), LocationOf(AReply), ARedirectsSoFar);
}

bool IsSuccessStatus(QNetworkReply *AReply)
{
    const int status = StatusOf(AReply);
    return status >= 200 && status < 300;
}

QString ReplyFailureText(QNetworkReply *AReply, int AStallLimitMs)
{
    const int status = StatusOf(AReply);
    // Qt reports an error for a 404 too, so the status goes first to name the server's answer. A
    // transfer that broke off after a 200, or one with no status at all, is explained by the error
    // below.
    if (status != 0 && (status < 200 || status >= 300))
        return Caption::kServerStatus.arg(status);
    switch (AReply->error()) {
    case QNetworkReply::OperationCanceledError: {
        // The status attribute becomes valid once the answer's head has been read, which tells a
        // silent server from data that stopped.
        const bool headEnded = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        // Dividing by 1000.0 keeps fractions: 60000 ms reads as 60 and 1500 ms as 1.5.
        return (headEnded ? Caption::kStalled : Caption::kHeadNeverEnded).arg(AStallLimitMs / 1000.0);
    }
    case QNetworkReply::RemoteHostClosedError:
        return Caption::kConnectionClosed;
    case QNetworkReply::ConnectionRefusedError:
        return Caption::kConnectionRefused;
    case QNetworkReply::HostNotFoundError:
        return Caption::kHostNotFound.arg(AReply->url().host());
    case QNetworkReply::TimeoutError:
        return Caption::kTimedOut;
    // Qt itself refuses a redirect to a scheme it does not speak over http.
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::InsecureRedirectError:
        return Caption::kRedirectRefused;
    case QNetworkReply::SslHandshakeFailedError:
        return Caption::kSecureFailed.arg(AReply->errorString());
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return Caption::kNoNetwork.arg(AReply->errorString());
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return Caption::kProxy.arg(AReply->errorString());
    // Errors without a text of their own still carry Qt's description.
    default:
        return Caption::kNetwork.arg(AReply->errorString());
    }
}
