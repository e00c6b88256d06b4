/*
 * Checks manifest handling in two halves: parsing bytes already in memory, then fetching such
 * bytes over the network. The parsing tests give literal XML to FindNode and ReadManifest and tell
 * three outcomes apart: an offer, no offer, and a thrown KalvestaError. The fetching tests
 * register answers on a LoopbackHttpServer that lives as long as the test, then compare what
 * FetchManifest returns; an empty array stands for failure there, so a failed fetch and an empty
 * body look alike. Tables of cases drive most tests, and the row's input is printed with a failed
 * check.
 */
#include "updater/ManifestReader.h"
#include "tests/updater/LoopbackHttpServer.h"
#include "tools/Text.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ManifestReader, FindsTheFirstElementDepthFirstIgnoringCase)
{
    struct Case
    {
        const char *xml;
        const char *found; // nullptr: none
    };
    // The third row fixes the order: 3 lies two levels deep but comes before the shallower 4, so
    // the search goes down a branch before it moves to the next sibling. The sixth row passes the
    // matching element itself as the starting point and finds nothing, because only descendants
    // count. The last row shows that longer and shorter names do not match.
    const Case cases[] = {
        {"<r><update>1</update></r>", "1"},
        {"<r><UPDATE>2</UPDATE></r>", "2"},
        {"<Root><a><b><uPdAtE>3</uPdAtE></b></a><update>4</update></Root>", "3"},
        {"<r><a/><update>5</update><x><update>6</update></x></r>", "5"},
        {"<r><a><b/></a><c><update>7</update></c></r>", "7"},
        {"<update>8</update>", nullptr},
        {"<r><updates>9</updates><upd>9</upd></r>", nullptr},
    };
    for (const Case &c : cases) {
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QByteArray(c.xml))) << c.xml;
        const QDomElement found = FindNode(document.documentElement(), QStringLiteral("update"));
        EXPECT_EQ(found.isNull(), c.found == nullptr) << c.xml;
        if (c.found)
            EXPECT_EQ(found.text(), QString::fromUtf8(c.found)) << c.xml;
    }
}

TEST(ManifestReader, ReadsTheOffer)
{
    struct Case
    {
        const char *xml;
        int update;
        const char *link;
        const char *description;
    };
    // The second row holds three rules at once: blanks around the number are dropped, names match
    // in any case, and link and description may sit deeper than update. The third row shows that a
    // missing link or description gives an empty string, not a missing offer, and that a negative
    // number is read as it stands.
    const Case cases[] = {
        {"<v><update>9</update><link>http://h/k</link><description>Yenilikler</description></v>", 9,
         "http://h/k", "Yenilikler"},
        {"<v><UPDATE> 70000 </UPDATE><x><LINK>http://h/k</LINK><Description>Çığ öğüş</Description></x></v>",
         70000, "http://h/k", "Çığ öğüş"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><v><update>-3</update></v>", -3, "", ""},
    };
    for (const Case &c : cases) {
        const std::optional<ManifestOffer> offer = ReadManifest(QByteArray(c.xml));
        ASSERT_TRUE(offer) << c.xml;
        EXPECT_EQ(offer->update, c.update) << c.xml;
        EXPECT_EQ(offer->link, QString::fromUtf8(c.link)) << c.xml;
        EXPECT_EQ(offer->description, QString::fromUtf8(c.description)) << c.xml;
    }
}

TEST(ManifestReader, NoOfferFromEmptyBrokenOrUpdatelessManifests)
{
    // The second text has a complete update element but an unclosed root, so a broken document
    // gives no offer even when the wanted part could be read. The last is well formed and lacks
    // only update.
    for (const char *xml : {"", "<v><update>9</update>", "not xml", "<v><link>http://h/k</link></v>"})
        EXPECT_FALSE(ReadManifest(QByteArray(xml))) << xml;
}

TEST(ManifestReader, ANonIntegerOrOutOfRangeUpdateIsAnErrorWithItsText)
{
    struct Case
    {
        const char *text;
        const char *error;
    };
    // A number in digits that does not fit is not called "no whole number".
    const Case cases[] = {
        {"dokuz", "'dokuz' geçerli bir tam sayı değil."},
        {"9.5", "'9.5' geçerli bir tam sayı değil."},
        {"", "'' geçerli bir tam sayı değil."},
        {"99999999999", "'99999999999' sürüm numarası olamayacak kadar büyük bir sayı."},
        {" 99999999999999999999 ", "'99999999999999999999' sürüm numarası olamayacak kadar büyük bir sayı."},
        {"-99999999999999999999", "'-99999999999999999999' sürüm numarası olamayacak kadar küçük bir sayı."},
    };
    // The expected texts quote the number without its surrounding blanks, as the fifth row shows.
    // Too large and too small have separate sentences, chosen by the sign.
    for (const Case &c : cases) {
        try {
            ReadManifest("<v><update>" + QByteArray(c.text) + "</update></v>");
            // Reached only when nothing was thrown; without it a row whose error went missing
            // would pass.
            ADD_FAILURE() << c.text;
        } catch (const KalvestaError &error) {
            EXPECT_EQ(error.text.toStdString(), c.error);
        }
    }
}

TEST(ManifestFetch, FetchesFollowingRedirectsAndGivesNothingOnFailure)
{
    LoopbackHttpServer server;
    server.Serve("/version.xml", {200, "<v><update>9</update></v>"});
    server.Serve("/moved.xml", {302, "", server.Url("/version.xml").toEncoded()});
    // The body is a valid manifest, so an empty result shows that the status decides and not the
    // content.
    server.Serve("/gone.xml", {404, "<v><update>9</update></v>"});
    server.Serve("/empty.xml", {200, ""});
    // Sends 3 bytes of the body and then stalls. The case below gives it 300 ms, and those 3 bytes
    // must not come back as a result.
    server.Serve("/stalled.xml", {200, "<v><update>9</update></v>", {}, 3, true});

    struct Case
    {
        QUrl url;
        QByteArray expected;
        int limitMs;
    };
    const Case cases[] = {
        {server.Url("/version.xml"), "<v><update>9</update></v>", kManifestTimeLimitMs},
        {server.Url("/moved.xml"), "<v><update>9</update></v>", kManifestTimeLimitMs},
        {server.Url("/gone.xml"), "", kManifestTimeLimitMs},
        {server.Url("/empty.xml"), "", kManifestTimeLimitMs},
        {LoopbackHttpServer::UnreachableUrl(), "", kManifestTimeLimitMs},
        {server.Url("/stalled.xml"), "", 300},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FetchManifest(c.url, c.limitMs), c.expected) << c.url.toString().toStdString();
}

// Builds a well-formed manifest of exactly the given size by padding the description. Head and
// tail take 34 and 18 bytes, so size must be at least 52; for 65536 the padding is 65484 bytes.
QByteArray ManifestOfSize(qsizetype size)
{
    const QByteArray head = "<v><update>9</update><description>";
    const QByteArray tail = "</description></v>";
    return head + QByteArray(size - head.size() - tail.size(), 'a') + tail;
}

TEST(ManifestFetch, ReadsNoFurtherThan64KiB)
{
    LoopbackHttpServer server;
    constexpr qint64 k100MB = 100 * 1000 * 1000;
    struct Case
    {
        const char *path;
        LoopbackHttpServer::Answer answer;
        QByteArray fetched;
    };
    const QByteArray whole = ManifestOfSize(kManifestMaxBytes);
    const QByteArray tooLarge = ManifestOfSize(kManifestMaxBytes + 1);
    // The limit itself is still accepted, and one byte more gives nothing at all rather than a
    // shortened manifest, whether or not the length was announced. In the last row the server
    // announces 10 bytes and sends more: the result is the first 10, "<v><update".
    const Case cases[] = {
        {"/exactly-64k.xml", {200, whole}, whole},
        {"/one-byte-more.xml", {200, tooLarge}, ""},
        {"/one-byte-more-unannounced.xml", {200, tooLarge, {}, -1, false, -1, true}, ""},
        {"/100MB.xml", {200, "<v>", {}, -1, false, k100MB, false, k100MB}, ""},
        {"/endless.xml", {200, "<v>", {}, -1, false, -1, true, -1}, ""},
        {"/more-than-announced.xml",
         {200, "<v><update>9</update>", {}, -1, false, 10, false, -1},
         "<v><update"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        server.Serve(c.path, c.answer);
        const QByteArray fetched = FetchManifest(server.Url(c.path));
        EXPECT_EQ(fetched, c.fetched);
        // What the server could send before the updater stopped reading is
        // bounded by the socket buffers, not by what the server offers.
        EXPECT_LT(server.BytesSent(c.path), 16 * 1024 * 1024);
    }
}

TEST(ManifestFetch, FetchesOnlyOverHttpAndHttps)
{
    QTemporaryDir dir;
    const QString local = dir.filePath("version.xml");
    QFile file(local);
    // The file really exists and holds a valid manifest, so an empty result can't be put down to a
    // missing file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<v><update>9</update></v>");
    file.close();
    LoopbackHttpServer server;
    // Starts at an allowed http address and leads to a file, so the rule has to hold for redirect
    // targets as well as for the first address.
    server.Serve("/to-file.xml", {302, "", QUrl::fromLocalFile(local).toEncoded()});

    for (const QUrl &url : {QUrl::fromLocalFile(local), QUrl("data:text/xml,<v><update>9</update></v>"),
                            server.Url("/to-file.xml")})
        EXPECT_EQ(FetchManifest(url), QByteArray()) << url.toString().toStdString();
}

} // namespace
