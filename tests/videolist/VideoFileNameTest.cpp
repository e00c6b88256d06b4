/*
 * Checks how paths are judged and ordered by name: natural sorting, the extension and the video
 * test built on it, the file dialog's patterns, and the sorting of command line paths. The first
 * tests work on text alone, with paths that need not exist. The last two create empty files in a
 * temporary folder, because pattern matching and the check for missing paths need a real
 * directory. File contents play no part anywhere.
 */
#include "videolist/VideoFileName.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Files added together are sorted as a person numbers them, under the C
// locale as under any other.
TEST(VideoFileName, SortNaturallyReadsNumbersAsNumbers)
{
    // Whole paths are compared, so /v/a/z.mp4 precedes /v/x/b 2.mp4, and letter case does not
    // separate names. Digit runs longer than a 64-bit integer can hold must still compare by
    // value, as in the row with 999.mp4.
    const struct
    {
        QStringList given;
        QStringList sorted;
    } cases[] = {
        {{"klip_10.mp4", "klip_2.mp4", "klip_1.mp4"}, {"klip_1.mp4", "klip_2.mp4", "klip_10.mp4"}},
        {{"b.mp4", "A.mp4", "a2.mp4", "a10.mp4"}, {"A.mp4", "a2.mp4", "a10.mp4", "b.mp4"}},
        {{"/v/x/b 2.mp4", "/v/x/b 10.mp4", "/v/a/z.mp4"}, {"/v/a/z.mp4", "/v/x/b 2.mp4", "/v/x/b 10.mp4"}},
        {{"IMG_0010.MOV", "IMG_0009.MOV", "IMG_9.MOV"}, {"IMG_0009.MOV", "IMG_9.MOV", "IMG_0010.MOV"}},
        {{"clip.mp4", "clip 1.mp4", "clip.mkv"}, {"clip 1.mp4", "clip.mkv", "clip.mp4"}},
        {{"1000000000000000000001.mp4", "999.mp4"}, {"999.mp4", "1000000000000000000001.mp4"}},
        // Equal names keep their order.
        {{"/v/A.MP4", "/v/a.mp4", "/v/A.MP4"}, {"/v/A.MP4", "/v/a.mp4", "/v/A.MP4"}},
    };
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::Turkish, QLocale::Turkey)}) {
        // SortNaturally takes no locale and is run under both defaults here, since its number
        // order must not depend on the one in force.
        QLocale::setDefault(locale);
        for (const auto &c : cases) {
            QStringList paths = c.given;
            SortNaturally(paths);
            EXPECT_EQ(paths.join(u'|').toStdString(), c.sorted.join(u'|').toStdString())
                << locale.name().toStdString();
        }
    }
    // Letters in the locale's order: Ç after C, before Z.
    QStringList turkish = {"Çiçek.mp4", "Zeytin.mp4", "cam.mp4"};
    // Relies on the loop above ending with Turkish as the default locale. Plain code point order
    // would give Zeytin, cam, Çiçek instead.
    SortNaturally(turkish);
    EXPECT_EQ(turkish.join(u'|').toStdString(), "cam.mp4|Çiçek.mp4|Zeytin.mp4");
    QLocale::setDefault(QLocale::system());
}

TEST(VideoFileName, ExtensionTypeAndDropTest)
{
    const struct
    {
        const char *path;
        // Expected with its dot and in the letter case of the path. The last dot after the last
        // slash counts, so "/v.mp4/noext" has no extension, and a trailing space belongs to the
        // extension and makes it unknown.
        const char *extension;
        bool video;
    } cases[] = {
        {"/v/clip.mp4", ".mp4", true},   {"/v/A.MP4", ".MP4", true},
        {"/v/b.Mkv", ".Mkv", true},      {"/v/c.avi", ".avi", true},
        {"/v/d.FLV", ".FLV", true},      {"/v/notes.txt", ".txt", false},
        {"/v/x.mp", ".mp", false},       {"/v/x.a", ".a", false},
        {"/v/x.mp4.txt", ".txt", false}, {"/v.mp4/noext", "", false},
        {"/v/noext", "", false},         {"/v/IMG_0001.MOV", ".MOV", true},
        {"/v/x.mp4 ", ".mp4 ", false},   {"/v/x.", ".", false},
        {"/v/x.mov", ".mov", true},      {"/v/x.M4v", ".M4v", true},
        {"/v/x.3gp", ".3gp", true},      {"/v/x.WEBM", ".WEBM", true},
        {"/v/00001.MTS", ".MTS", true},  {"/v/00001.m2ts", ".m2ts", true},
        {"/v/rec.ts", ".ts", true},      {"/v/x.mpg", ".mpg", true},
        {"/v/x.MPEG", ".MPEG", true},    {"/v/VTS_01_1.VOB", ".VOB", true},
        {"/v/x.wmv", ".wmv", true},      {"/v/x.asf", ".asf", true},
        {"/v/x.ogv", ".ogv", true},      {"/v/x.MXF", ".MXF", true},
        {"/v/x.m2t", ".m2t", false},     {"/v/x.t", ".t", false},
        {"/v/x.mpeg4", ".mpeg4", false}, {"/v/x.ogg", ".ogg", false},
        {"/v/x.m4a", ".m4a", false},     {"/v/x.mp3", ".mp3", false},
        {"/v/mov", "", false},           {"/v/x.mp4/", "", false},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(FileExtension(path), QString::fromLatin1(c.extension)) << c.path;
        // The type is the extension without its dot; both no extension and a bare "." give empty
        // text.
        EXPECT_EQ(TypeText(path), QString::fromLatin1(c.extension).mid(1)) << c.path;
        EXPECT_EQ(IsVideoFileName(path), c.video) << c.path;
    }
}

TEST(VideoFileName, EveryKindIsOneLowerCaseExtension)
{
    const QStringList kinds = {"mp4",  "mkv", "avi", "flv",  "mov", "m4v", "3gp", "webm", "mts",
                               "m2ts", "ts",  "mpg", "mpeg", "vob", "wmv", "asf", "ogv",  "mxf"};
    // Compares order as well as content, so a new kind must be added at the same place in this
    // list.
    EXPECT_EQ(VideoExtensions(), kinds);
    for (const QString &kind : kinds) {
        EXPECT_TRUE(IsVideoFileName("/v/x." + kind)) << kind.toStdString();
        EXPECT_TRUE(IsVideoFileName("/v/x." + kind.toUpper())) << kind.toStdString();
    }
}

// Qt matches name filters by letter case on Linux; the patterns of the add
// dialog take every kind in any case and nothing else.
TEST(VideoFileName, AnyCasePatternsMatchEveryCaseOnly)
{
    // Each letter becomes a bracket pair of both cases, while digits stay as they are because they
    // have no case.
    EXPECT_EQ(AnyCasePattern("mov"), "*.[mM][oO][vV]");
    EXPECT_EQ(AnyCasePattern("3gp"), "*.3[gG][pP]");
    QTemporaryDir folder;
    const QStringList videos = {"a.mov", "B.MOV", "c.Mov", "d.mOv", "e.3GP", "f.M2ts", "g.Webm", "h.ts"};
    // Near misses: a longer or shorter extension, or a video extension that is not the last one.
    const QStringList others = {"i.txt", "j.movx", "k.mo", "l.mov.txt", "m.mts.part", "n.tsx"};
    for (const QString &name : videos + others) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList patterns;
    for (const QString &kind : VideoExtensions())
        patterns << AnyCasePattern(kind);
    // Case-sensitive matching makes the brackets do the work; without it a plain "*.mov" would
    // take B.MOV too and the test would prove nothing.
    QDir dir(folder.path(), QString(), QDir::Name, QDir::Files | QDir::CaseSensitive);
    dir.setNameFilters(patterns);
    QStringList expected = videos;
    // The directory lists by name with capitals first, so B.MOV comes before a.mov, and the
    // default string sort gives the same order.
    expected.sort();
    EXPECT_EQ(dir.entryList(), expected);
}

TEST(VideoFileName, CommandLinePathsSortedIntoVideosMissingAndOtherKinds)
{
    QTemporaryDir folder;
    const auto make = [&](const QString &name) {
        QFile file(folder.filePath(name));
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this lambda
        // has to return a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    };
    const QString clip = make("clip.MOV");
    const QString notes = make("notes.txt");
    const QString other = make("other.mkv");
    // A folder whose name looks like a video: the name alone must not let it through.
    QDir(folder.path()).mkdir("folder.mp4");
    const QString folderPath = folder.filePath("folder.mp4");
    const QString missing = folder.filePath("missing.mp4");
    // Existence is checked before the kind, so this path ends up in missing and not in otherKinds.
    const QString missingText = folder.filePath("missing.txt");

    const SortedPaths sorted = SortVideoPaths({clip, notes, folderPath, other, missing, missingText, clip});
    // The given order is kept and the repeated clip stays: neither natural sorting nor removal of
    // duplicates happens at this step.
    EXPECT_EQ(sorted.videos, (QStringList{clip, other, clip}));
    EXPECT_EQ(sorted.missing, (QStringList{missing, missingText}));
    // A folder is there, but no file: it is told by its reason.
    ASSERT_EQ(sorted.unusable.size(), 1);
    EXPECT_EQ(sorted.unusable[0].path, folderPath);
    EXPECT_EQ(sorted.unusable[0].reason, QStringLiteral("bir klasör, video dosyası değil"));
    EXPECT_EQ(sorted.otherKinds, QStringList{notes});
    EXPECT_TRUE(SortVideoPaths({}).videos.isEmpty());
}

} // namespace
