/*
 * Checks that file names which are not valid UTF-8 keep their exact bytes through text, URLs,
 * command lines, file system questions and started tools. The codec tests compare text and bytes
 * directly. The FileStatus tests create real entries through byte-level calls and then ask about
 * them by their decoded names. Escapes() spells the expected text independently of the codec, so a
 * mistake in the codec cannot hide in the expectation.
 */
#include "tools/FileNameCodec.h"
#include "tests/support/ByteNames.h"
#include "tools/FileStatus.h"
#include "tools/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each byte becomes one lone low surrogate at 0xDC00 plus its value, so 0xFF is U+DCFF. Valid
// UTF-8 never decodes to such a character, which keeps escapes apart from real text.
QString Escapes(std::initializer_list<int> bytes)
{
    QString text;
    for (const int byte : bytes)
        text += QChar(char16_t(0xDC00 + byte));
    return text;
}

} // namespace

// Every byte string is a name and comes back as it was; valid UTF-8 is the
// plain text Qt makes of it, and only the other bytes are escapes.
TEST(FileNameCodec, EveryNameSurvivesTheRoundTrip)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString text;
    };
    // The malformed sequences are escaped byte by byte. ED B3 BF matters most: decoded loosely it
    // would be U+DCFF, the escape for the single byte FF, and three bytes would come back as one.
    // C0 AF would likewise decode to a plain slash and come back as 2F.
    const Case cases[] = {
        {"ASCII", "clip.mp4", "clip.mp4"},
        {"Turkish letters", "çekim ğüşıöİ.mkv", QString::fromUtf8("çekim ğüşıöİ.mkv")},
        {"a character beyond the BMP", "\xF0\x9F\x8E\xA5.mp4", QString::fromUtf8("\xF0\x9F\x8E\xA5.mp4")},
        {"a Latin-1 byte",
         "a\xFF"
         "b",
         "a" + Escapes({0xFF}) + "b"},
        {"a lead byte cut short", "a\xC3", "a" + Escapes({0xC3})},
        {"a three-byte character cut short", "\xE2\x82x", Escapes({0xE2, 0x82}) + "x"},
        {"an overlong slash", "\xC0\xAF", Escapes({0xC0, 0xAF})},
        {"an encoded surrogate", "\xED\xB3\xBF", Escapes({0xED, 0xB3, 0xBF})},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", Escapes({0xF4, 0x90, 0x80, 0x80})},
        {"a stray continuation", "\x80x", Escapes({0x80}) + "x"},
        {"Latin-1 Turkish", "\xFE\xF0\xFD.avi", Escapes({0xFE, 0xF0, 0xFD}) + ".avi"},
    };
    for (const Case &c : cases) {
        const QString text = FileNameFromBytes(c.bytes);
        // The text is compared too, since a round trip alone would also pass if valid UTF-8 were
        // escaped needlessly.
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(FileNameBytes(text), c.bytes) << c.what;
    }
    // All 256 bytes at once, and every pair of high bytes.
    QByteArray all;
    // Starts at 1 because no file name can hold a zero byte.
    for (int byte = 1; byte < 256; ++byte)
        all += char(byte);
    EXPECT_EQ(FileNameBytes(FileNameFromBytes(all)), all);
    // Pairs cover what single bytes cannot: C3 A7 is one valid character, while C3 FF is two
    // escapes side by side.
    for (int first = 0x80; first < 0x100; ++first)
        for (int second = 0x80; second < 0x100; ++second) {
            const QByteArray pair{char(first), char(second)};
            ASSERT_EQ(FileNameBytes(FileNameFromBytes(pair)), pair) << first << " " << second;
        }
    // A lone surrogate that is no escape cannot be written as itself.
    EXPECT_EQ(FileNameBytes(QString(QChar(char16_t(0xD800)))), QByteArray("\xEF\xBF\xBD"));
    // The display form trades the escape for U+FFFD, so it can be shown but no longer leads back
    // to the file.
    EXPECT_EQ(FileNameForDisplay(FileNameFromBytes("a\xFF.mp4")), QString::fromUtf8("a\xEF\xBF\xBD.mp4"));
}

TEST(FileNameCodec, FileUrlsAndArgumentsKeepTheBytes)
{
    // Percent codes stand for bytes, so %FF has to become an escape while %C3%A7 joins into one
    // character. A URL that is not a file gives an empty path.
    EXPECT_EQ(FileNameBytes(PathFromFileUrl("file:///tmp/a%FF%20b.mp4")), QByteArray("/tmp/a\xFF b.mp4"));
    EXPECT_EQ(PathFromFileUrl("file://localhost/x/%C3%A7.mp4"), QString::fromUtf8("/x/ç.mp4"));
    EXPECT_EQ(PathFromFileUrl("https://example.org/a.mp4"), QString());
    const char *argv[] = {"kalvesta-cli", "probe", "a\xFF.mp4"};
    // The program's own name, argv[0], is left out of the result.
    EXPECT_EQ(ArgumentsFromArgv(3, argv), (QStringList{"probe", "a" + Escapes({0xFF}) + ".mp4"}));
}

// Each kind of name is told by the file system's answer alone.
TEST(FileStatus, KindsAreToldWithoutOpening)
{
    ByteNamedFolder dir;
    const QString base = dir.path() + u'/';
    const QByteArray root = QFile::encodeName(base);
    ASSERT_TRUE(TouchBytes(root + "a\xFF.mp4"));
    // Opening a FIFO for reading waits for a writer, so a check that opened its file would hang
    // here.
    ASSERT_EQ(::mkfifo((root + "pipe.mp4").constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(base + "folder.mp4"));
    // The two links point at each other, so following either never reaches a file.
    ASSERT_EQ(::symlink("loop2.mp4", (root + "loop1.mp4").constData()), 0);
    ASSERT_EQ(::symlink("loop1.mp4", (root + "loop2.mp4").constData()), 0);
    ASSERT_EQ(::symlink("gone.mp4", (root + "dangling.mp4").constData()), 0);
    struct Case
    {
        QString path;
        PathKind kind;
    };
    // The name with a real U+FFFD is Missing because on disk it would be the bytes EF BF BD, not
    // FF. Links are followed, so the dangling one is Missing as well, and a path below a regular
    // file is told apart as NotAFolder.
    const Case cases[] = {
        {base + "a" + Escapes({0xFF}) + ".mp4", PathKind::RegularFile},
        {base + QString::fromUtf8("a\xEF\xBF\xBD.mp4"), PathKind::Missing},
        {base + "pipe.mp4", PathKind::Fifo},
        {base + "folder.mp4", PathKind::Folder},
        {"/dev/zero", PathKind::Device},
        {base + "loop1.mp4", PathKind::LinkLoop},
        {base + "dangling.mp4", PathKind::Missing},
        {base + "gone.mp4", PathKind::Missing},
        {base + "a" + Escapes({0xFF}) + ".mp4/x", PathKind::NotAFolder},
        {QString(), PathKind::Missing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(int(KindOf(c.path)), int(c.kind)) << c.path.toStdString();
    EXPECT_EQ(FileSize(base + "a" + Escapes({0xFF}) + ".mp4"), 0);
    EXPECT_TRUE(PathExists(base + "a" + Escapes({0xFF}) + ".mp4"));
    EXPECT_FALSE(PathExists(base + "dangling.mp4"));
}

// The room on a folder's disk is asked by the folder's own bytes; a folder
// that is not there has none to tell.
TEST(FileStatus, FreeBytesOfAByteNamedFolder)
{
    ByteNamedFolder dir;
    const QByteArray root = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkdir((root + "/d\xFE").constData(), 0700), 0);
    const QString folder = FileNameFromBytes(root + "/d\xFE");
    EXPECT_GT(FreeBytes(folder), 0);
    // -1 keeps a missing folder apart from a full disk, which would have 0 bytes free.
    EXPECT_EQ(FreeBytes(folder + "/gone"), -1);
}

// Qt's and the file dialogs' U+FFFD stands for the one name in its folder
// that decodes so; where two names do, nothing can tell them apart.
TEST(FileStatus, LossyNamesAreFoundInTheirFolder)
{
    ByteNamedFolder dir;
    const QByteArray root = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkdir((root + "/d\xFE").constData(), 0700), 0);
    ASSERT_TRUE(TouchBytes(root + "/d\xFE/a\xFF.mp4"));
    ASSERT_TRUE(TouchBytes(root + "/twin\xFA.mp4"));
    ASSERT_TRUE(TouchBytes(root + "/twin\xFB.mp4"));
    // Both the folder's FE and the file's FF turn into U+FFFD here, so each part of the path has
    // to be found again, not just the last.
    const QString lossy = QFile::decodeName(root + "/d\xFE/a\xFF.mp4");
    ASSERT_TRUE(lossy.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(FileNameBytes(LosslessPath(lossy)), root + "/d\xFE/a\xFF.mp4");
    // FA and FB decode to the same text, so the path comes back unchanged instead of picking one
    // of the two files.
    const QString twin = QFile::decodeName(root + "/twin\xFA.mp4");
    EXPECT_EQ(LosslessPath(twin), twin);
    // No file x.mp4 was made: a path without U+FFFD passes through whether or not it exists.
    EXPECT_EQ(LosslessPath(dir.path() + "/x.mp4"), dir.path() + "/x.mp4");
}

TEST(FileStatus, RelativeNamesAreMadeWholeWithoutLosingBytes)
{
    const QString name = "a" + Escapes({0xFF}) + ".mp4";
    // The dots are resolved without the test creating /x or /x/y.
    EXPECT_EQ(AbsolutePath("/x/./y/../" + name), "/x/" + name);
    EXPECT_EQ(AbsolutePath(name), QDir::currentPath() + u'/' + name);
    // An empty name stays empty and does not turn into the current folder.
    EXPECT_EQ(AbsolutePath(QString()), QString());
}

// A tool gets every argument, and its program path, byte for byte.
TEST(FileNameCodec, ToolsGetTheBytesOfTheirArguments)
{
    ByteNamedFolder dir;
    // The literal is split because a hex escape takes every hex digit that follows, and the f
    // would be read as part of it.
    const QString program = FileNameFromBytes(QFile::encodeName(dir.path()) + "/pr\xFF"
                                                                              "f");
    // The linked printf writes its arguments back unchanged, so its output shows which bytes it
    // was given.
    ASSERT_EQ(::symlink("/usr/bin/printf", FileNameBytes(program).constData()), 0);
    ToolProcess process;
    QByteArray bytes;
    std::optional<ToolRun> run;
    QObject::connect(&process, &ToolProcess::BytesRead, &process, [&](const QByteArray &b) { bytes += b; });
    QObject::connect(&process, &ToolProcess::Finished, &process, [&](const ToolRun &r) { run = r; });
    // The bar marks where one argument ends. The lone C3 comes last, as an unfinished character
    // that must still arrive.
    process.Start(program, {"%s|%s", FileNameFromBytes("a\xFF\xFE.mp4"), FileNameFromBytes("\xC3")},
                  dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.has_value(); }, 20000));
    EXPECT_TRUE(run->succeeded());
    EXPECT_EQ(bytes, QByteArray("a\xFF\xFE.mp4|\xC3"));
}
