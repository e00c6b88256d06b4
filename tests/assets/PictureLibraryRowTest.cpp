/*
 * Drives a PictureLibraryRow through its list, buttons and hooks over real PNG files in a private
 * work area. A test makes a row for one kind of picture, puts pictures in its folder by import or
 * directly, then clicks and checks the list, the files and the questions asked. Questions go to a
 * responder that records them in `asked` and replies with `answer`. The file picker and the
 * preview window are replaced through pickPictures and runPreview, except in one test that works
 * the real modal window.
 */
#include "assets/ui/PictureLibraryRow.h"
#include "assets/ui/ImagePicturePanel.h"
#include "base/MsgDlg.h"
#include "tests/support/ModalWindowWatch.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TestWorkspace.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One message as the responder received it, kept so that a test can check kind and wording after
// the click.
struct Question
{
    TMsgDlgType type;
    QString text;
};

// A library row over a private work area, with pictures made by ffmpeg.
class LibraryRowTest : public ::testing::Test
{
protected:
    TestWorkspace area{false};
    // The desktop's trash of a home on the same file system as the
    // libraries: XDG_DATA_HOME/Trash inside the private area.
    ScopedEnvironmentVariable home{"HOME", area.root().toUtf8()};
    // Handed to each new row as its parent; the tests never delete a row themselves.
    QWidget page;
    // Grows through the whole test, so a test that counts questions per round must clear it first.
    QList<Question> asked;
    // Read by the responder at the moment of a question, so a test may change it between two
    // clicks.
    int answer = mrYes;

    void SetUp() override
    {
        // With a responder set, a question is answered at once instead of opening a modal window
        // that would block the test.
        SetMsgDlgResponder([this](TMsgDlgType type, const QString &text) {
            asked << Question{type, text};
            return answer;
        });
    }
    // The responder holds `this`, so it must be gone before the fixture is.
    void TearDown() override { SetMsgDlgResponder({}); }

    QString outside(const QString &name) const { return area.path(name); }
    // Gives empty content for a file that cannot be opened, so a missing file shows up as a failed
    // comparison.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The trashed files of a picture name in the desktop's trash.
    QStringList trashedCopies(const QString &name) const
    {
        QStringList found;
        // WorkDir has to end with a slash for this path to work. The star in the pattern below
        // also finds a copy whose name got an addition, such as "gold 2.png" for "gold".
        const QString trash = area.workspace.folders.WorkDir + "../Trash/files";
        for (const QFileInfo &entry : QDir(trash).entryInfoList({name + "*.png"}, QDir::Files))
            found << entry.filePath();
        return found;
    }
    // A transparent picture with an opaque red square in the middle.
    static QString makePicture(const QString &path, int width = 64, int height = 48)
    {
        QImage picture(width, height, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it has to be filled before anything is drawn.
        picture.fill(Qt::transparent);
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the picture is saved. At 64 by 48 the red area starts at 16, 12 and measures 32
        // by 24.
        QPainter(&picture).fillRect(width / 4, height / 4, width / 2, height / 2, Qt::red);
        // The format is named outright, so the file is a PNG whatever the letter case of its
        // extension.
        EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
        return path;
    }
    // Makes a new row on each call, but rows of one kind share one folder: pictures left by an
    // earlier row are listed in the next one.
    PictureLibraryRow *row(PictureKind kind)
    {
        const WorkFolders &f = area.workspace.folders;
        const QString folder = kind == PictureKind::Filter  ? f.FilterDir
                               : kind == PictureKind::Frame ? f.FrameDir
                                                            : f.LogoDir;
        auto *library = new PictureLibraryRow(kind, folder, &page);
        // An empty name asks for no particular picture; in a row just made this selects item 0,
        // "Yok".
        library->Fill(QString());
        return library;
    }
    // Answers the file picker with `files` and clicks "new". The list is captured by value because
    // the hook stays in the row after this call returns.
    static void importing(PictureLibraryRow *library, const QStringList &files)
    {
        library->pickPictures = [files](QWidget *) { return files; };
        library->ImageNewClick();
    }
};

TEST_F(LibraryRowTest, FillSelectsByPathOrKeepsTheCurrentText)
{
    PictureLibraryRow *logo = row(PictureKind::Logo);
    for (const char *name : {"b.png", "A.png", "c.png"})
        makePicture(logo->Directory + name);
    // The pictures were written after row() had filled the list, so "Yok" is still the selection.
    EXPECT_EQ(logo->List->currentIndex(), 0);

    // Only the file name counts, not its folder, and without an exact match the letter case is
    // ignored: "B" finds "b".
    logo->Fill("/anywhere/B.png");
    EXPECT_EQ(logo->Items(), QStringList({"Yok", "A", "b", "c"}));
    EXPECT_EQ(logo->List->currentText(), "b");

    // "a0" sorts between "A" and "b", so "b" moves from index 2 to 3. The selection has to follow
    // the text, not the index.
    makePicture(logo->Directory + "a0.png");
    logo->Fill(QString());
    EXPECT_EQ(logo->List->currentText(), "b");
    EXPECT_EQ(logo->List->currentIndex(), 3);

    // A name that is not in the list leaves nothing selected, and a later Fill without a name then
    // falls back to item 0.
    logo->Fill("/anywhere/unknown.png");
    EXPECT_EQ(logo->List->currentIndex(), -1);
    logo->Fill(QString());
    EXPECT_EQ(logo->List->currentIndex(), 0);
}

TEST_F(LibraryRowTest, ImportCopiesAllAndSelectsTheLast)
{
    // The last picked file is "mist", which sorts first among the pictures; selecting by list
    // position instead of by pick order would fail here.
    PictureLibraryRow *filter = row(PictureKind::Filter);
    const QStringList files = {makePicture(outside("rain.png")), makePicture(outside("Sun.PNG")),
                               makePicture(outside("mist.png"))};
    importing(filter, files);
    EXPECT_EQ(filter->Items(), QStringList({"Yok", "mist", "rain", "Sun"}));
    EXPECT_EQ(filter->List->currentText(), "mist");
    EXPECT_TRUE(QFile::exists(filter->Directory + "Sun.png"));

    // The source is drawn anew at 10 by 10 under a name already in the library. The list must not
    // grow, and the equal sizes show that the stored file was replaced.
    importing(filter, {makePicture(outside("rain.png"), 10, 10)});
    EXPECT_EQ(filter->Items(), QStringList({"Yok", "mist", "rain", "Sun"}));
    EXPECT_EQ(filter->List->currentText(), "rain");
    EXPECT_EQ(QFile(filter->Directory + "rain.png").size(), QFile(outside("rain.png")).size());

    // An empty pick, as from a cancelled file dialog, leaves the selection alone.
    importing(filter, {});
    EXPECT_EQ(filter->List->currentText(), "rain");
}

struct NameCase
{
    PictureKind kind;
    const char *file;
    // The index expected to be current after the import.
    int selected;
    // The index at which the imported picture itself is listed, which differs from `selected` when
    // a fixed item has the same name.
    int listedAt;
};

// A name equal to a fixed item selects that item; one that differs only in
// letter case selects the imported picture itself.
TEST_F(LibraryRowTest, ImportOfANameLikeAFixedItemSelectsByExactCaseFirst)
{
    // Filters have one fixed item, so their first picture is at 1; frames have five, so theirs is
    // at 5. "Kalvesta Özel 2" equals fixed item 2 exactly and selects it, while "kalvesta özel 1"
    // matches only the picture at 5 exactly.
    const NameCase cases[] = {
        {PictureKind::Filter, "Yok.png", 0, 1},
        {PictureKind::Frame, "Kalvesta Özel 2.png", 2, 5},
        {PictureKind::Frame, "kalvesta özel 1.png", 5, 5},
        {PictureKind::Frame, "KALVESTA ÖZEL 4.png", 5, 5},
    };
    for (const NameCase &c : cases) {
        PictureLibraryRow *library = row(c.kind);
        // The three frame cases share a folder. Without emptying it, the last picture would sort
        // behind the two earlier ones and stand at 7 instead of 5. The folder itself is removed
        // too, so it has to be made again.
        QDir(library->Directory).removeRecursively();
        QDir().mkpath(library->Directory);
        importing(library, {makePicture(outside(QString::fromUtf8(c.file)))});
        EXPECT_EQ(library->List->currentIndex(), c.selected) << c.file;
        // value() gives an empty string for an index past the end, so a short list fails the check
        // instead of stopping the program.
        EXPECT_EQ(library->Items().value(c.listedAt), PictureNameOf(QString::fromUtf8(c.file))) << c.file;
    }
}

// Only "Evet" deletes, and a deleted picture goes to the trash: closing the
// question with the close box keeps it.
TEST_F(LibraryRowTest, DeleteAsksAndMovesToTheTrashOnlyOnYes)
{
    struct DeleteCase
    {
        int answer;
        bool removed;
    };
    // The deleting case comes last, so finding exactly one trashed copy afterwards also shows that
    // the two refusals put nothing in the trash.
    for (const DeleteCase c :
         {DeleteCase{mrNo, false}, DeleteCase{mrCancel, false}, DeleteCase{mrYes, true}}) {
        PictureLibraryRow *frame = row(PictureKind::Frame);
        importing(frame, {makePicture(outside("gold.png"))});
        ASSERT_EQ(frame->List->currentIndex(), 5);
        // Read before the click, to prove later that the file in the trash is this very picture.
        const QByteArray content = readAll(frame->Directory + "gold.png");
        answer = c.answer;
        asked.clear();
        frame->ImageDeleteClick();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].type, mtConfirmation);
        EXPECT_EQ(asked[0].text, QStringLiteral("Seçili çerçeve [gold] listeden çıkartılsın mı?"));
        EXPECT_EQ(QFile::exists(frame->Directory + "gold.png"), !c.removed) << c.answer;
        // A removed picture hands the selection back to "Yok"; a refused removal keeps it on
        // "gold", the first index after the five fixed items.
        EXPECT_EQ(frame->List->currentIndex(), c.removed ? 0 : 5) << c.answer;
        EXPECT_EQ(frame->Items().contains("gold"), !c.removed) << c.answer;
        if (c.removed) {
            const QStringList trashed = trashedCopies("gold");
            ASSERT_EQ(trashed.size(), 1);
            EXPECT_EQ(readAll(trashed[0]), content);
        }
    }
}

// Names that differ only in letter case are two pictures, each found by its
// own name.
TEST_F(LibraryRowTest, NamesDifferingInCaseAreListedAndUsedApart)
{
    PictureLibraryRow *logo = row(PictureKind::Logo);
    // Needs a file system that tells letter case apart, or the second picture would overwrite the
    // first.
    makePicture(logo->Directory + "Logo.png", 40, 20);
    makePicture(logo->Directory + "logo.png", 30, 10);
    logo->Fill("logo.png");
    EXPECT_EQ(logo->Items(), QStringList({"Yok", "Logo", "logo"}));
    EXPECT_EQ(logo->List->currentText(), "logo");
    logo->Fill("Logo.png");
    EXPECT_EQ(logo->List->currentText(), "Logo");
    logo->Fill("LOGO.png"); // no exact match: the first regardless of case
    EXPECT_EQ(logo->List->currentText(), "Logo");

    // The search for "LOGO" left "Logo" selected. The deletion has to hit the exact name, or the
    // other picture would be lost.
    logo->Fill("logo.png");
    answer = mrYes;
    logo->ImageDeleteClick();
    EXPECT_TRUE(QFile::exists(logo->Directory + "Logo.png"));
    EXPECT_FALSE(QFile::exists(logo->Directory + "logo.png"));
    EXPECT_EQ(logo->Items(), QStringList({"Yok", "Logo"}));
}

TEST_F(LibraryRowTest, DeleteOfNoneOrABuiltInFrameAsksNothing)
{
    PictureLibraryRow *frame = row(PictureKind::Frame);
    PictureLibraryRow *logo = row(PictureKind::Logo);
    importing(frame, {makePicture(outside("gold.png"))});
    importing(logo, {makePicture(outside("brand.png"))});
    // Index 0 is "Yok" and index 2 of the frames is a built-in one. Neither has a picture file, so
    // the click must leave list and selection as they are without a question.
    for (auto [library, index] : {std::pair{frame, 0}, std::pair{frame, 2}, std::pair{logo, 0}}) {
        library->List->setCurrentIndex(index);
        library->ImageDeleteClick();
        EXPECT_EQ(library->List->currentIndex(), index);
    }
    EXPECT_TRUE(asked.isEmpty());
    // Five fixed items and "gold" make 6; "Yok" and "brand" make 2.
    EXPECT_EQ(frame->Items().size(), 6);
    EXPECT_EQ(logo->Items().size(), 2);

    // The counterpart: the same button does ask once a real picture is selected, and the question
    // names the logo kind.
    logo->List->setCurrentIndex(1);
    logo->ImageDeleteClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Seçili logo [brand] listeden çıkartılsın mı?"));
}

TEST_F(LibraryRowTest, UpperCaseExtensionIsListedShownAndDeleted)
{
    PictureLibraryRow *logo = row(PictureKind::Logo);
    // Written straight into the folder, because an import would store the extension in lower case.
    makePicture(logo->Directory + "Loud.PNG", 40, 20);
    logo->Fill("Loud.PNG");
    ASSERT_EQ(logo->List->currentText(), "Loud");

    QSize shown;
    // Called in place of showing the window, with the form already set up. The size 40 by 20
    // proves that the file was found under its real name "Loud.PNG".
    logo->runPreview = [&](TImagePreviewForm &form) {
        shown = form.pnlPicture->Picture().size();
        return int(QDialog::Rejected);
    };
    logo->ImagePreviewClick();
    EXPECT_EQ(shown, QSize(40, 20));

    logo->ImageDeleteClick();
    EXPECT_FALSE(QFile::exists(logo->Directory + "Loud.PNG"));
    EXPECT_EQ(logo->Items(), QStringList({"Yok"}));
}

TEST_F(LibraryRowTest, PreviewOpensOnTheChosenPictureAndTakesTheChoiceOver)
{
    PictureLibraryRow *frame = row(PictureKind::Frame);
    importing(frame, {makePicture(outside("blue.png"), 30, 60), makePicture(outside("amber.png"))});
    ASSERT_EQ(frame->List->currentText(), "amber");

    QStringList offered;
    QString openedOn;
    // The form offers only the picture files, without the fixed items, so its row numbers differ
    // from the indexes of the row's list: "blue" is row 1 here but index 6 there.
    frame->runPreview = [&](TImagePreviewForm &form) {
        for (int r = 0; r < form.ImageListBox->count(); ++r)
            offered << form.ImageListBox->item(r)->text();
        openedOn = form.SelectedName();
        EXPECT_FALSE(form.pnlPicture->Picture().isNull());
        form.ImageListBox->setCurrentRow(1);
        form.btnChoose->click();
        // The row takes the choice over only for an accepted result, which the click on btnChoose
        // has just set.
        return form.result();
    };
    frame->ImagePreviewClick();
    EXPECT_EQ(offered, QStringList({"amber", "blue"}));
    EXPECT_EQ(openedOn, "amber");
    EXPECT_EQ(frame->List->currentText(), "blue");
}

TEST_F(LibraryRowTest, PreviewClosedOrWithoutChoiceChangesNothing)
{
    PictureLibraryRow *frame = row(PictureKind::Frame);
    importing(frame, {makePicture(outside("amber.png"))});
    // A built-in frame has no entry in the preview, so the form opens with no name and no picture.
    frame->List->setCurrentIndex(2);

    bool stayedOpen = false;
    frame->runPreview = [&](TImagePreviewForm &form) {
        EXPECT_TRUE(form.SelectedName().isEmpty());
        EXPECT_TRUE(form.pnlPicture->Picture().isNull());
        // With nothing selected the button must not accept. The row selected after it shows that
        // mere browsing does not reach the list either.
        form.btnChoose->click();
        stayedOpen = form.result() != QDialog::Accepted;
        form.ImageListBox->setCurrentRow(0);
        return int(QDialog::Rejected); // the close box, after browsing
    };
    frame->ImagePreviewClick();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(frame->List->currentIndex(), 2);
}

TEST_F(LibraryRowTest, PreviewOfALibraryWithoutPicturesDoesNothing)
{
    // Frames are the telling case: their built-in items alone are not enough to open the preview.
    for (PictureKind kind : {PictureKind::Filter, PictureKind::Frame, PictureKind::Logo}) {
        PictureLibraryRow *library = row(kind);
        bool opened = false;
        library->runPreview = [&](TImagePreviewForm &) {
            opened = true;
            return int(QDialog::Rejected);
        };
        library->ImagePreviewClick();
        EXPECT_FALSE(opened);
    }
}

TEST_F(LibraryRowTest, APictureThatCannotBeLoadedIsReportedAndThePreviousStays)
{
    PictureLibraryRow *logo = row(PictureKind::Logo);
    importing(logo, {makePicture(outside("good.png"), 20, 10), makePicture(outside("gone.png"))});
    // The import left "gone" selected. Choosing "good" makes the preview open on the 20 by 10
    // picture.
    logo->List->setCurrentIndex(logo->List->findText("good"));
    logo->runPreview = [&](TImagePreviewForm &form) {
        // Removed only after the form has listed it, so the name can still be selected but its
        // file no longer loads. "gone" sorts before "good" and is therefore row 0.
        QFile::remove(logo->Directory + "gone.png");
        form.ImageListBox->setCurrentRow(0);
        EXPECT_EQ(form.SelectedName(), "gone");
        // The selected name moves on while the panel keeps the earlier picture; "gone" would have
        // measured 64 by 48.
        EXPECT_EQ(form.pnlPicture->Picture().size(), QSize(20, 10));
        return int(QDialog::Rejected);
    };
    logo->ImagePreviewClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].type, mtError);
    EXPECT_TRUE(asked[0].text.contains("gone.png"));
}

TEST_F(LibraryRowTest, TheRealWindowPicksAndCloses)
{
    PictureLibraryRow *filter = row(PictureKind::Filter);
    importing(filter, {makePicture(outside("one.png")), makePicture(outside("two.png"))});
    // The import selected "two" already; going back to "Yok" makes the final check depend on the
    // choice made in the window.
    filter->List->setCurrentIndex(0);
    // runPreview is left as it is, so the click opens the real window and returns only when that
    // closes. The watch must therefore exist before the click.
    const ModalWindowWatch watch([](QWidget *window) {
        auto *form = qobject_cast<TImagePreviewForm *>(window);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Önizleme"));
        EXPECT_EQ(form->btnChoose->text(), QStringLiteral("Seç"));
        form->ImageListBox->setCurrentRow(1);
        if (const QString folder = qEnvironmentVariable("KALVESTA_SCREENSHOT_DIR"); !folder.isEmpty())
            form->grab().save(QDir(folder).filePath("Onizleme.png"));
        // Ends the modal window; a screenshot has to be taken before this.
        form->btnChoose->click();
    });
    filter->ImagePreviewClick();
    EXPECT_TRUE(watch.Seen());
    EXPECT_EQ(filter->List->currentText(), "two");
}

TEST_F(LibraryRowTest, ButtonsCarryTheirHintsAndIcons)
{
    // The texts are UTF-8 bytes and go through QString::fromUtf8 before the comparison.
    struct Hints
    {
        PictureKind kind;
        const char *label, *preview, *add;
    };
    for (const Hints &h : {Hints{PictureKind::Filter, "Filtre", "Filtre Önizleme", "Yeni Filtre"},
                           Hints{PictureKind::Frame, "Çerçeve", "Çerçeve Önizleme", "Yeni Çerçeve"},
                           Hints{PictureKind::Logo, "Logo", "Logo Önizleme", "Yeni Logo"}}) {
        PictureLibraryRow *library = row(h.kind);
        EXPECT_EQ(library->Label->text(), QString::fromUtf8(h.label));
        EXPECT_EQ(library->btnPreview->toolTip(), QString::fromUtf8(h.preview));
        EXPECT_EQ(library->btnNew->toolTip(), QString::fromUtf8(h.add));
        EXPECT_EQ(library->btnDelete->toolTip(), QStringLiteral("Sil"));
        for (QToolButton *button : {library->btnPreview, library->btnNew, library->btnDelete})
            EXPECT_FALSE(button->icon().isNull());
    }
}

} // namespace
