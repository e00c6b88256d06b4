/*
 * Checks the Turkish text made from errno values, and that WriteAll returns the errno of a failed
 * write or 0 on success.
 */
#include "updater/SystemErrorText.h"
#include "updater/FileHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>

namespace {

TEST(SystemErrorText, NamesCommonCausesInTurkish)
{
    struct Case
    {
        int error;
        const char *text;
    };
    const Case cases[] = {
        {ENOSPC, "diskte yer kalmadı"},          {EDQUOT, "disk kotası doldu"},
        {EROFS, "dosya sistemi salt okunur"},    {EACCES, "erişim izni yok"},
        {EEXIST, "bu adda bir dosya zaten var"}, {EISDIR, "bu adda bir klasör var"},
        {ETXTBSY, "dosya kullanımda"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SystemErrorText(c.error).toStdString(), c.text) << c.error;
}

TEST(SystemErrorText, KeepsTheSystemsOwnWordsForTheRest)
{
    // This errno is not in the table above, so the text falls back to the number and strerror's
    // words.
    const QString text = SystemErrorText(EPROTONOSUPPORT);
    EXPECT_EQ(text, QStringLiteral("sistem hatası %1: %2")
                        .arg(EPROTONOSUPPORT)
                        .arg(QString::fromLocal8Bit(std::strerror(EPROTONOSUPPORT))));
    // Makes sure the system really has words for this errno.
    EXPECT_FALSE(text.contains(QStringLiteral("Unknown error")));
}

TEST(FileHandle, AWriteToAFullDiskGivesTheDisksErrno)
{
    // /dev/full opens normally and fails writes with ENOSPC, so the error comes from WriteAll and
    // no disk has to be filled.
    const FileHandle full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.IsOpen());
    EXPECT_EQ(WriteAll(full.Get(), QByteArray(100000, 'x')), ENOSPC);
    const FileHandle sink(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    EXPECT_EQ(WriteAll(sink.Get(), QByteArray(100000, 'x')), 0);
}

} // namespace
