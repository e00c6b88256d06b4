// The intro and outro rows: libraries of clips of any kind the video list
// takes, kept as the picture libraries are.
#include "base/MsgDlg.h"
#include "encoding/ClipLibrary.h"
#include "encoding/ui/RenderSettingsPages.h"
#include "tests/support/ScopedEnvironmentVariable.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Gives each test its own library folders and answers message boxes in code. The questions land in
// asked, and answer can be changed between two clicks.
class ClipLibraryRowTest : public ::testing::Test
{
protected:
    // Declared before the members that take their paths from it, and therefore destroyed after
    // them.
    QTemporaryDir root;
    // The desktop's trash lies inside the private area.
    ScopedEnvironmentVariable home{"HOME", root.path().toUtf8()};
    ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", root.path().toUtf8()};
    WorkFolders folders = WorkFolders::Below(root.path());
    QWidget page;
    QStringList asked;
    int answer = mrYes;

    void SetUp() override
    {
        folders.CreateFolders();
        // The lambda reads answer through this each time a question comes, so a later assignment
        // takes effect without setting the responder again.
        SetMsgDlgResponder([this](TMsgDlgType, const QString &text) {
            asked << text;
            return answer;
        });
    }
    // The responder points into this fixture and must not outlive it.
    void TearDown() override { SetMsgDlgResponder({}); }

    // Writes the path itself as the content, so files differ from one another, and returns the
    // path for use inside a list. The folder has to exist already.
    QString file(const QString &path) const
    {
        QFile made(path);
        EXPECT_TRUE(made.open(QIODevice::WriteOnly)) << path.toStdString();
        made.write(path.toUtf8());
        return path;
    }
};

TEST_F(ClipLibraryRowTest, ListsClipsOfEveryVideoKindAndNamesItsControls)
{
    file(folders.IntroDir + "Shop.MP4");
    file(folders.IntroDir + "night.mkv");
    file(folders.IntroDir + "notes.txt");
    PictureLibraryRow intro(IntroRowKind(), folders.IntroDir, &page);
    intro.Fill(QString());
    // The text file is left out and the extensions are dropped. The order ignores case, since
    // plain character order would put "Shop" before "night"; "Yok" stays in front.
    EXPECT_EQ(intro.Items(), QStringList({"Yok", "night", "Shop"}));
    EXPECT_EQ(ClipListItems(folders.IntroDir), intro.Items());
    // The list holds bare names, so the file is found again by name, with its extension in the
    // case it has on disk.
    EXPECT_EQ(ClipFilePath(folders.IntroDir, "Shop"), folders.IntroDir + "Shop.MP4");
    EXPECT_EQ(intro.List->objectName(), "cbIntro");
    EXPECT_EQ(intro.btnPreview->toolTip(), "Intro Önizleme");
    EXPECT_EQ(intro.btnNew->toolTip(), "Yeni Intro");
    EXPECT_EQ(intro.btnDelete->toolTip(), "Sil");
    EXPECT_TRUE(intro.Kind.fileFilter.startsWith("Tüm video dosyaları ("));
    PictureLibraryRow outro(OutroRowKind(), folders.OutroDir, &page);
    EXPECT_EQ(outro.List->objectName(), "cbOutro");
    EXPECT_EQ(outro.btnNew->toolTip(), "Yeni Outro");
}

TEST_F(ClipLibraryRowTest, ImportReplacesANameInAnyKindDeleteAsksAndPreviewPlaysTheFile)
{
    QTemporaryDir outside;
    PictureLibraryRow outro(OutroRowKind(), folders.OutroDir, &page);
    // Takes the place of the file dialog. The files are made when the row asks for them.
    outro.pickPictures = [&](QWidget *) {
        return QStringList{file(outside.filePath("logo.mkv")), file(outside.filePath("end.MOV"))};
    };
    outro.ImageNewClick();
    // After an import of several files the last one is selected, here "end" and not "logo".
    EXPECT_EQ(outro.List->currentText(), "end");
    // The name is kept but the extension is stored in lower case: end.MOV becomes end.mov.
    EXPECT_TRUE(QFile::exists(folders.OutroDir + "end.mov"));
    // The same name in another kind replaces the clip: it is listed once.
    outro.pickPictures = [&](QWidget *) { return QStringList{file(outside.filePath("end.webm"))}; };
    outro.ImageNewClick();
    EXPECT_EQ(outro.Items(), QStringList({"Yok", "end", "logo"}));
    // The chosen name must now lead to the new file. With end.mov left beside end.webm, the bare
    // name "end" would fit two clips.
    EXPECT_EQ(outro.ChosenFile(), folders.OutroDir + "end.webm");

    QStringList played;
    // Records the path that would be played, so no player has to open.
    outro.previewFile = [&](const QString &path) { played << path; };
    outro.ImagePreviewClick();
    EXPECT_EQ(played, QStringList{folders.OutroDir + "end.webm"});

    answer = mrNo;
    outro.ImageDeleteClick();
    // The question names the clip as the list does, without its extension. Answering no must leave
    // the file in place.
    EXPECT_EQ(asked, QStringList{"Seçili outro [end] listeden çıkartılsın mı?"});
    EXPECT_TRUE(QFile::exists(folders.OutroDir + "end.webm"));
    answer = mrYes;
    outro.ImageDeleteClick();
    EXPECT_FALSE(QFile::exists(folders.OutroDir + "end.webm"));
    // With the selected clip gone, the selection falls back to "Yok".
    EXPECT_EQ(outro.List->currentText(), "Yok");
    // Nothing to delete or play at "Yok".
    asked.clear();
    // Both records are emptied first, so the checks below see only what the next two clicks do.
    played.clear();
    outro.ImageDeleteClick();
    outro.ImagePreviewClick();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(played.isEmpty());
}

} // namespace
