/*
 * Checks the picture library's functions on temporary folders: listing, finding, importing and
 * deleting PNG files, and the fitting of a picture into an area. Most files are empty, since
 * listing looks only at names; real PNGs are made where an import is checked by file size.
 * Deleting is pointed at a trash inside the temporary folder through the environment.
 */
#include "assets/PictureLibrary.h"
#include "assets/ImageFit.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Makes an empty file. A failed ASSERT leaves only this helper, so the calling test goes on with
// its failure noted.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The library functions get the folder with its closing slash, and the tests append file names to
// it directly.
QString folderOf(const QTemporaryDir &dir)
{
    return dir.path() + u'/';
}

TEST(PictureLibrary, ListsPngNamesSortedRegardlessOfCase)
{
    QTemporaryDir dir;
    const QString folder = folderOf(dir);
    // Only the last extension is cut, so "a.b.png" becomes "a.b". Hidden files, "d.png.txt" and
    // the folder "sub.png" made below must stay out.
    for (const char *name : {"b.png", "A.png", "c.PNG", "a.b.png", ".hidden.png", "note.txt", "d.png.txt"})
        touch(folder + QLatin1String(name));
    QDir(folder).mkdir(QStringLiteral("sub.png"));
    EXPECT_EQ(GetFilesInDirectory(folder, QStringLiteral("*.png")), QStringList({"A", "a.b", "b", "c"}));
}

TEST(PictureLibrary, MissingFolderGivesOnlyTheFixedItems)
{
    const QString missing = QStringLiteral("/nonexistent-kalvesta-folder/");
    EXPECT_EQ(PictureListItems(PictureKind::Filter, missing), QStringList({"Yok"}));
    EXPECT_EQ(PictureListItems(PictureKind::Logo, missing), QStringList({"Yok"}));
    EXPECT_EQ(
        PictureListItems(PictureKind::Frame, missing),
        QStringList({"Yok", "Kalvesta Özel 1", "Kalvesta Özel 2", "Kalvesta Özel 3", "Kalvesta Özel 4"}));
    // The first picture comes right after the fixed items: one for filters and logos, five for
    // frames.
    EXPECT_EQ(FirstPictureIndex(PictureKind::Filter), 1);
    EXPECT_EQ(FirstPictureIndex(PictureKind::Frame), 5);
    EXPECT_EQ(FirstPictureIndex(PictureKind::Logo), 1);
}

TEST(PictureLibrary, UpperCaseExtensionIsFoundUnderItsRealName)
{
    QTemporaryDir dir;
    const QString folder = folderOf(dir);
    touch(folder + "Shout.PNG");
    touch(folder + "quiet.png");
    EXPECT_EQ(PictureFilePath(folder, "Shout"), folder + "Shout.PNG");
    EXPECT_EQ(PictureFilePath(folder, "quiet"), folder + "quiet.png");
    // Without any such file the answer is still a path, with the lower-case extension.
    EXPECT_EQ(PictureFilePath(folder, "gone"), folder + "gone.png");

    // The desktop's trash beside the library (a home on the same file system).
    const ScopedEnvironmentVariable home("HOME", dir.path().toUtf8());
    // Keeps the trashed file inside the temporary folder, away from the real user's trash.
    const ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    QDir().mkpath(dir.filePath("data"));
    EXPECT_TRUE(DeletePicture(folder, "Shout"));
    EXPECT_EQ(GetFilesInDirectory(folder, "*.png"), QStringList({"quiet"}));
    // The trash holds the file under its real name, with the extension in upper case.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("data/Trash/files/Shout.PNG")));
}

TEST(PictureLibrary, ImportReplacesAndStoresLowerCaseExtension)
{
    QTemporaryDir library;
    QTemporaryDir outside;
    const QString folder = folderOf(library);
    // An empty picture of the same name that differs in its extension's case. It must be replaced,
    // not left beside the new "logo.png".
    touch(folder + "logo.PNG");
    ASSERT_TRUE(TestMedia::MakePng(outside.filePath("logo.PNG"), 20, 10));
    ASSERT_TRUE(TestMedia::MakePng(outside.filePath("two.png"), 20, 10));

    // The missing source in the list must not keep the others from being imported.
    ImportPictures(
        {outside.filePath("logo.PNG"), outside.filePath("two.png"), outside.filePath("missing.png")}, folder);

    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"logo.png", "two.png"}));
    EXPECT_EQ(QFile(folder + "logo.png").size(), QFile(outside.filePath("logo.PNG")).size());

    // A copy that fails leaves the picture of that name as it was.
    ImportPictures({outside.filePath("missing/two.png")}, folder);
    EXPECT_EQ(QFile(folder + "two.png").size(), QFile(outside.filePath("two.png")).size());
}

TEST(PictureLibrary, ImportingALibrarysOwnFileKeepsIt)
{
    QTemporaryDir dir;
    const QString folder = folderOf(dir);
    ASSERT_TRUE(TestMedia::MakePng(folder + "self.png"));
    const qint64 size = QFile(folder + "self.png").size();
    // Source and target are one file here; clearing the target before copying would destroy the
    // picture.
    ImportPictures({folder + "self.png"}, folder);
    EXPECT_EQ(QFile(folder + "self.png").size(), size);
}

TEST(PictureLibrary, FindsTheExactNameFirstThenTheFirstRegardlessOfCase)
{
    const QStringList items = {"Yok", "Kalvesta Özel 1", "kalvesta özel 1", "Sun"};
    // "yok" and "KALVESTA ÖZEL 1" have no exact match and take the first that fits regardless of
    // case, which includes the Ö. "kalvesta özel 1" skips index 1 because index 2 is exact. An
    // empty name matches nothing.
    EXPECT_EQ(FindPictureItem(items, "yok"), 0);
    EXPECT_EQ(FindPictureItem(items, "KALVESTA ÖZEL 1"), 1);
    EXPECT_EQ(FindPictureItem(items, "kalvesta özel 1"), 2);
    EXPECT_EQ(FindPictureItem(items, "sun"), 3);
    EXPECT_EQ(FindPictureItem(items, "moon"), -1);
    EXPECT_EQ(FindPictureItem(items, ""), -1);
}

struct FitCase
{
    const char *name;
    int cw, ch, w, h;
    QRect expected;
};

TEST(ImageFit, ScalesToFitAndCentres)
{
    // Divisions drop the remainder. For 100, 100, 3, 2 the full width of 100 gives a height of 200
    // / 3 = 66, and the 34 left over put the top at 17. In the 473 by 452 case the 21 left over
    // give 10.
    const FitCase cases[] = {
        {"wide fills the width", 400, 300, 800, 200, QRect(0, 100, 400, 100)},
        {"wide but area is wider still", 400, 100, 300, 200, QRect(125, 0, 150, 100)},
        {"tall fills the height", 400, 300, 100, 200, QRect(125, 0, 150, 300)},
        {"tall but area is taller still", 100, 400, 200, 300, QRect(0, 125, 100, 150)},
        {"square in a wide area", 473, 452, 64, 64, QRect(10, 0, 452, 452)},
        {"smaller than the area is enlarged", 300, 300, 30, 20, QRect(0, 50, 300, 200)},
        {"truncation and odd free space", 100, 100, 3, 2, QRect(0, 17, 100, 66)},
        {"tall truncation", 100, 100, 2, 3, QRect(17, 0, 66, 100)},
    };
    for (const FitCase &c : cases)
        EXPECT_EQ(FitPictureRect(c.cw, c.ch, c.w, c.h), c.expected) << c.name;
}

} // namespace
