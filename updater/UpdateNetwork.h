#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class QNetworkReply;

// Qt's network layer hands data between its threads through this much
// buffer at most, so a fast server cannot fill memory faster than the data
// is taken away.
inline constexpr qint64 kNetworkReadBufferBytes = 64 * 1024;

// Release files are commonly served through a few redirects; a chain longer
// than this is a loop or a trap.
inline constexpr int kMaximumRedirects = 10;

// Only http and https are ever fetched (never file:, data: or the like), and
// what began over https never continues over plain http.
bool LinkAllowed(const QUrl &AFrom, const QUrl &ATo);
bool IsWebLink(const QUrl &AUrl);

// A request for the updater's fetches: the body exactly as sent (no
// transparent decompression, so the byte counts are the server's own), and
// no redirect followed by Qt: every hop is looked at by NextHop.
QNetworkRequest UpdateRequest(const QUrl &AUrl);

// Where a finished answer leads: its own body is the one wanted (Final), a
// redirect goes on to next (Follow), or the chain ends here (Refused, with
// the reason for the user).
struct Hop
{
    enum class Kind { Final, Follow, Refused };
    Kind kind = Kind::Final;
    QUrl next;
    QString reason;
};

// Decides one hop from what the server answered: its HTTP status and
// Location (already resolved against from), and how many redirects were
// followed before. Each hop is held to LinkAllowed from the hop before it,
// so once a chain reaches https it stays there.
Hop NextHop(const QUrl &AFrom, int AStatus, const QUrl &ALocation, int ARedirectsSoFar);
Hop NextHop(QNetworkReply *AReply, int ARedirectsSoFar);

// Whether the reply's status says its body is the file asked for (2xx); a
// redirect's or an error page's body is never taken.
bool IsSuccessStatus(QNetworkReply *AReply);

// Why a reply failed, in Turkish. The status a server answered with is named
// first; a transfer that ran into its stall limit says whether the answer's
// head never ended or its data stopped coming.
QString ReplyFailureText(QNetworkReply *AReply, int AStallLimitMs);
