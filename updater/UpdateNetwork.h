#pragma once

#include <QNetworkRequest>
#include <QUrl>

class QNetworkReply;

// Qt's network layer hands data between its threads through this much
// buffer at most, so a fast server cannot fill memory faster than the data
// is taken away.
inline constexpr qint64 kNetworkReadBufferBytes = 64 * 1024;

// Only http and https are ever fetched (never file:, data: or the like), and
// what began over https never continues over plain http.
bool LinkAllowed(const QUrl &AFrom, const QUrl &ATo);
bool IsWebLink(const QUrl &AUrl);

// A request for the updater's fetches: the body exactly as sent (no
// transparent decompression, so the byte counts are the server's own), and
// redirects left to FollowAllowedRedirects.
QNetworkRequest UpdateRequest(const QUrl &AUrl);

// Follows a redirect of the reply only when LinkAllowed from the address
// first asked for; any other redirect ends the reply and sets *ARefused.
void FollowAllowedRedirects(QNetworkReply *AReply, const QUrl &AOrigin, bool *ARefused);
