/*
 * Pins down the exact bytes SettingsFile writes and what it reads back from files of other shapes.
 * Tests either save through SettingsFile and compare the raw bytes, or plant raw bytes and load
 * them, so a mistake shared by writer and reader cannot hide. A missing file or line reads as an
 * empty string, while a path that cannot be read, or content over the size limits, raises an
 * error. Each test gets its own temporary folder, so no settings file carries over between them.
 */
#include "app/SettingsFile.h"
#include "tests/support/ErrorTextOf.h"
#include "tools/LineList.h"
#include "tools/Text.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct SettingsFileTest : ::testing::Test
{
    QTemporaryDir dir;
    // Must stay declared after dir: members are initialised in declaration order, and this one
    // uses dir.
    QString path = dir.filePath("Kalvesta.set");

    void writeRaw(const QByteArray &bytes)
    {
        QFile file(path);
        // A failed assertion leaves only this helper, not the calling test. The file is flushed
        // and closed when it goes out of scope, before the test loads it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readRaw()
    {
        QFile file(path);
        // A file that cannot be opened also gives empty bytes, so a check for an empty file needs
        // a separate check that it exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(SettingsFileTest, RoundTripKeepsEveryCharacter)
{
    const QString folder = QString::fromUtf8("/home/ayşe/Çıktı Klasörü/ü=ğ");
    SettingsFile::SaveOutputFolder(path, folder);
    // The value goes out as plain UTF-8 without quoting, although it holds a blank and an equals
    // sign.
    EXPECT_EQ(readRaw(), "outputfolder=" + folder.toUtf8() + "\r\n");
    EXPECT_EQ(SettingsFile::LoadOutputFolder(path), folder);
}

TEST_F(SettingsFileTest, EmptyFolderWritesAnEmptyFile)
{
    SettingsFile::SaveOutputFolder(path, "");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(readRaw(), "");
    EXPECT_EQ(SettingsFile::LoadOutputFolder(path), "");
}

TEST_F(SettingsFileTest, MissingFileGivesNoFolder)
{
    EXPECT_EQ(SettingsFile::LoadOutputFolder(dir.filePath("none.set")), "");
}

TEST_F(SettingsFileTest, ReadsWhatOtherEditorsWrite)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString folder;
    };
    const QString turkish = QString::fromUtf8("/çıktı");
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    // Copies each QChar's two bytes as they lie in memory, which matches the FF FE mark only on a
    // little-endian machine.
    for (QChar c : QStringLiteral("x=1\r\noutputfolder=") + turkish + "\r\n")
        utf16 += QByteArray(reinterpret_cast<const char *>(&c), 2);
    const Case cases[] = {
        {"capital name", "OUTPUTFOLDER=/out\r\n", "/out"},
        {"equals inside value", "outputfolder=/a=b/c\r\n", "/a=b/c"},
        {"first of two lines", "outputfolder=/first\r\noutputfolder=/second\r\n", "/first"},
        {"lone LF ends", "other=1\noutputfolder=/lf\n", "/lf"},
        {"lone CR ends", "other=1\routputfolder=/cr\r", "/cr"},
        {"utf-8 bom", "\xEF\xBB\xBFoutputfolder=" + turkish.toUtf8() + "\r\n", turkish},
        {"utf-16 bom", utf16, turkish},
        {"no such line", "something=else\r\n", ""},
    };
    for (const Case &c : cases) {
        writeRaw(c.bytes);
        EXPECT_EQ(SettingsFile::LoadOutputFolder(path), c.folder) << c.name;
    }
}

TEST_F(SettingsFileTest, OnlyOneLineRemainsAfterSaving)
{
    writeRaw("outputfolder=/first\r\noutputfolder=/second\r\nother=x\r\n");
    SettingsFile::SaveOutputFolder(path, SettingsFile::LoadOutputFolder(path));
    // Saving rewrites the whole file: the duplicate and the unrelated line are both gone.
    EXPECT_EQ(readRaw(), "outputfolder=/first\r\n");
}

TEST_F(SettingsFileTest, UnreadableOrUnwritableFileIsAnError)
{
    EXPECT_THROW(SettingsFile::SaveOutputFolder(dir.filePath("missing/dir/Kalvesta.set"), "/x"),
                 KalvestaError);
    // A folder under the file's name exists but cannot be read, so it is an error, unlike a
    // missing file.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.set")));
    EXPECT_THROW(SettingsFile::LoadOutputFolder(dir.filePath("folder.set")), KalvestaError);
}

} // namespace

namespace {

QString errorOf(const QString &path)
{
    return ErrorTextOf([&] { SettingsFile::LoadOutputFolder(path); });
}

TEST_F(SettingsFileTest, RefusesFilesOverOneMebibyteAndLinesOverFourKibibytes)
{
    writeRaw("outputfolder=/x\r\n" + QByteArray(1024 * 1024, 'a'));
    // The second line is also too long, but the file's size is what gets reported.
    EXPECT_EQ(errorOf(path), path + QStringLiteral(" okunamadı:\ndosya 1 MiB'tan büyük"));

    // The message shows only the start of the long line.
    writeRaw("outputfolder=/x\r\n" + QByteArray(4097, 'b') + "\r\n");
    EXPECT_EQ(errorOf(path),
              path + QStringLiteral(" okunamadı:\n2. satır 4 KiB'tan uzun (\"") + QString(40, u'b') + "…\")");

    // Counted in UTF-8: 2049 two-byte letters are over the limit, 2048 are not.
    writeRaw("x=" + QString(2048, u'ç').toUtf8() + "\r\noutputfolder=/y");
    // "x=" and 2048 two-byte letters make 4098 bytes, over 4096, though only 2050 characters.
    EXPECT_TRUE(errorOf(path).contains(QStringLiteral("1. satır")));
    writeRaw("x" + QString(2047, u'ç').toUtf8() + "\r\noutputfolder=/y\r\n" + QByteArray(4096, 'c'));
    EXPECT_EQ(SettingsFile::LoadOutputFolder(path), "/y");
}

} // namespace

namespace {

// The start preset rides beside the output folder; the folder's line keeps its
// form, so a file of an older version reads the same, and without a start
// preset the file is exactly what it was.
TEST_F(SettingsFileTest, StartPresetLivesBesideTheOutputFolderLine)
{
    SettingsFile::Save(path, "/out", QStringLiteral("Küçük Dosya"), "");
    EXPECT_EQ(readRaw(), QStringLiteral("outputfolder=/out\r\nstartpreset=Küçük Dosya\r\n").toUtf8());
    EXPECT_EQ(SettingsFile::LoadOutputFolder(path), "/out");
    EXPECT_EQ(SettingsFile::LoadStartPreset(path), QStringLiteral("Küçük Dosya"));

    SettingsFile::Save(path, "", "Mine", "");
    // An empty value leaves out its whole line rather than writing a bare name.
    EXPECT_EQ(readRaw(), "startpreset=Mine\r\n");
    EXPECT_EQ(SettingsFile::LoadOutputFolder(path), "");

    SettingsFile::Save(path, "/out", "", "");
    EXPECT_EQ(readRaw(), "outputfolder=/out\r\n");
    EXPECT_EQ(SettingsFile::LoadStartPreset(path), "");
    EXPECT_EQ(SettingsFile::LoadStartPreset(dir.filePath("none.set")), "");
}

// "Aynı Anda" is the program's own choice, a line of its own after the
// others; a file without it (an older version's) reads as no choice.
TEST_F(SettingsFileTest, ParallelJobsLiveInTheirOwnLine)
{
    SettingsFile::Save(path, "/out", "Mine", "2");
    EXPECT_EQ(readRaw(), "outputfolder=/out\r\nstartpreset=Mine\r\nparalleljobs=2\r\n");
    EXPECT_EQ(SettingsFile::LoadParallelJobs(path), "2");
    EXPECT_EQ(SettingsFile::LoadOutputFolder(path), "/out");

    SettingsFile::SaveOutputFolder(path, "/out");
    // Saving only the folder drops the other lines, so the earlier "2" is gone.
    EXPECT_EQ(SettingsFile::LoadParallelJobs(path), "");
    EXPECT_EQ(SettingsFile::LoadParallelJobs(dir.filePath("none.set")), "");
}

} // namespace
