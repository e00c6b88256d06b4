/*
 * Checks the rules for where a download may lead: which links a manifest may give, and which
 * redirects may be followed. Single links go straight to LinkAllowed, while whole chains are
 * walked one NextHop call at a time, the way a series of server answers would be met. The last
 * test fixes which status codes count as a redirect at all.
 */
#include "updater/UpdateNetwork.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateNetwork, OnlyWebLinksAndNeverFromHttpsDownToHttp)
{
    struct Case
    {
        const char *from, *to;
        bool allowed;
    };
    // The scheme is compared without regard to case, as QUrl lowers it while parsing, so HTTPS
    // passes. A bare name or an empty text has no scheme and is refused.
    const Case cases[] = {
        {"http://h/update/version.xml", "http://h/kalvesta", true},
        {"http://h/update/version.xml", "https://h/kalvesta", true},
        {"https://h/update/version.xml", "https://cdn.h/kalvesta", true},
        {"https://h/update/version.xml", "HTTPS://h/kalvesta", true},
        {"https://h/update/version.xml", "http://h/kalvesta", false},
        {"http://h/update/version.xml", "file:///opt/kalvesta/kalvesta", false},
        {"http://h/update/version.xml", "data:application/octet-stream;base64,AAAA", false},
        {"http://h/update/version.xml", "ftp://h/kalvesta", false},
        {"http://h/update/version.xml", "kalvesta", false},
        {"http://h/update/version.xml", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LinkAllowed(QUrl(QString::fromUtf8(c.from)), QUrl(QString::fromUtf8(c.to))), c.allowed)
            << c.from << " -> " << c.to;
}

// Walks a chain of addresses as the updater does, each one a 302 to the
// next; the first refusal's reason, or empty when the last one is reached.
QString WalkChain(const QStringList &chain)
{
    for (int hop = 0; hop + 1 < chain.size(); ++hop) {
        // The hop index doubles as the number of redirects already followed, starting at 0.
        const Hop step = NextHop(QUrl(chain[hop]), 302, QUrl(chain[hop + 1]), hop);
        if (step.kind == Hop::Kind::Refused)
            return step.reason;
        // A stop that is not a refusal returns a text of its own, so it cannot pass for the empty
        // result of a chain walked to its end.
        if (step.kind != Hop::Kind::Follow || step.next != QUrl(chain[hop + 1]))
            return QStringLiteral("stopped at ") + chain[hop];
    }
    return {};
}

QStringList ChainOf(const QString &scheme, int redirects)
{
    QStringList chain;
    // Gives one address more than there are redirects: 2 redirects make hop0, hop1 and hop2.
    for (int hop = 0; hop <= redirects; ++hop)
        chain << QStringLiteral("%1://h/hop%2").arg(scheme).arg(hop);
    return chain;
}

TEST(UpdateNetwork, EveryHopOfARedirectChainIsHeldToTheRules)
{
    const QString downgrade =
        QStringLiteral("https bağlantısından güvensiz bir http adresine yönlendirildi.");
    struct Case
    {
        const char *what;
        QStringList chain;
        QString refusal;
    };
    // Eleven redirects need twelve addresses: the calls with 0 to 9 are followed and the call with
    // 10 is refused. Each step is judged by its own pair of addresses, so an http hop is refused
    // even when the chain would end on https.
    const Case cases[] = {
        {"one hop", ChainOf("https", 1), {}},
        {"ten hops", ChainOf("https", 10), {}},
        {"eleven hops", ChainOf("https", 11), QStringLiteral("Sunucu 10 kereden fazla yönlendirdi.")},
        {"http up to https", {"http://h/a", "http://cdn/b", "https://cdn/c"}, {}},
        {"one http hop inside https",
         {"https://h/a", "https://cdn/b", "http://cdn/c", "https://cdn/d"},
         downgrade},
        {"back to http once on https", {"http://h/a", "https://cdn/b", "http://cdn/c"}, downgrade},
        {"to a file",
         {"http://h/a", "http://cdn/b", "file:///opt/kalvesta/kalvesta"},
         QStringLiteral("İzin verilmeyen bir adrese yönlendirildi.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WalkChain(c.chain).toStdString(), c.refusal.toStdString()) << c.what;
}

TEST(UpdateNetwork, OnlyARedirectWithALocationLeadsOn)
{
    const QUrl from("https://h/kalvesta");
    const QUrl to("https://cdn/kalvesta");
    // 300 and 304 end the chain even though an address is given with them.
    for (const int status : {200, 204, 300, 304, 404, 500})
        EXPECT_EQ(NextHop(from, status, to, 0).kind, Hop::Kind::Final) << status;
    for (const int status : {301, 302, 303, 307, 308}) {
        EXPECT_EQ(NextHop(from, status, to, 0).kind, Hop::Kind::Follow) << status;
        // A redirect status without an address is final, not refused.
        EXPECT_EQ(NextHop(from, status, QUrl(), 0).kind, Hop::Kind::Final) << status;
    }
}

} // namespace
