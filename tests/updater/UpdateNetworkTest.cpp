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

} // namespace
