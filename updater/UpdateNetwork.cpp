#include "updater/UpdateNetwork.h"

#include <QNetworkReply>

namespace {
constexpr int kMaximumRedirects = 10;
} // namespace

bool IsWebLink(const QUrl &AUrl)
{
    const QString scheme = AUrl.scheme().toLower();
    return AUrl.isValid() && !AUrl.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool LinkAllowed(const QUrl &AFrom, const QUrl &ATo)
{
    const bool downgrade = AFrom.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                           ATo.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
    return IsWebLink(ATo) && !downgrade;
}

QNetworkRequest UpdateRequest(const QUrl &AUrl)
{
    QNetworkRequest request(AUrl);
    // Naming an encoding ourselves turns off Qt's transparent decompression.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaximumRedirects);
    return request;
}

void FollowAllowedRedirects(QNetworkReply *AReply, const QUrl &AOrigin, bool *ARefused)
{
    QObject::connect(AReply, &QNetworkReply::redirected, AReply, [AReply, AOrigin, ARefused](const QUrl &to) {
        if (LinkAllowed(AOrigin, to)) {
            emit AReply->redirectAllowed();
            return;
        }
        *ARefused = true;
        AReply->abort();
    });
}
