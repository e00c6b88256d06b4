/*
 * Checks the main window as a whole: its first state, the start-up check of the external tools,
 * the output folder across a restart, and what is reported when files are missing or wrong. The
 * constructor leaves the tool check to the event loop, so a test sees the state before it straight
 * after construction and the state after it once runPendingEvents has run. Dialogs are replaced by
 * lambdas that record what they are given. The message responder is shared by the whole program,
 * so tests that set it do so before building the window and clear it at the end.
 */
#include "app/TMainForm.h"
#include "base/MsgDlg.h"
#include "tests/support/TestWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// One pass may handle an event that posts another, so several passes let such a chain run out.
void runPendingEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The commands that stay disabled until the tool check has succeeded; two tests below look at them
// before or after it.
QList<QAction *> toolActions(TMainForm &form)
{
    return {form.actRenderPreview, form.actThumbnail, form.actRender};
}

TEST(MainForm, FrameAndToolbarAfterCreation)
{
    TestWorkspace test;
    TMainForm form(test.workspace);
    EXPECT_TRUE(form.windowTitle().startsWith("Kalvesta "));
    EXPECT_EQ(form.RenderPageControl->count(), 3);
    EXPECT_EQ(form.RenderPageControl->tabText(0), "Genel");
    EXPECT_EQ(form.RenderPageControl->tabText(1), "Efektler");
    EXPECT_EQ(form.RenderPageControl->tabText(2), "Intro / Outro");
    EXPECT_EQ(form.RenderPageControl->currentIndex(), 0);

    // Separators are written as "|", so the comparison covers the grouping as well as the order of
    // the commands.
    QStringList captions;
    for (QAction *action : form.toolBar->actions())
        captions << (action->isSeparator() ? "|" : action->text());
    EXPECT_EQ(captions,
              QStringList({"Video Ekle", "Internetten Ekle", "Sil", "|", "Yukarı Taşı", "Aşağı Taşı", "|",
                           "Ayarlar", "|", "Çıktı Klasörü", "|", "Önizleme", "Küçük Resim", "|", "Başlat"}));
    // Hidden actions remain in the toolbar's action list, which is why both captions still appear
    // above.
    EXPECT_FALSE(form.actVideoInternet->isVisible());
    EXPECT_FALSE(form.actSettings->isVisible());

    const WorkFolders &f = test.workspace.folders;
    for (const QString &dir : {f.TempDir, f.LogoDir, f.FrameDir, f.FilterDir, f.IntroDir, f.OutroDir})
        EXPECT_TRUE(QDir(dir).exists());
}

// A right click on the toolbar offers nothing that could hide it.
TEST(MainForm, ToolbarContextMenuCannotHideTheToolbar)
{
    TestWorkspace test;
    TMainForm form(test.workspace);
    form.show();
    // The event takes the same point twice, in the toolbar's own coordinates and in those of the
    // screen.
    const QPoint inside(form.toolBar->width() - 5, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, form.toolBar->mapToGlobal(inside));
    QApplication::sendEvent(form.toolBar, &click);
    runPendingEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // This action is what a main window's standard context menu would list for the toolbar;
    // invisible, it leaves that menu no entry to hide the bar with.
    EXPECT_FALSE(form.toolBar->toggleViewAction()->isVisible());
    EXPECT_TRUE(form.toolBar->isVisible());
    // Reached with a popup only when the expectation above has failed; closing it keeps it from
    // staying open into the next test.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

TEST(MainForm, ToolCommandsWaitForTheToolSetUp)
{
    TestWorkspace test;
    TMainForm form(test.workspace);
    // No event has been processed yet, so the tool check cannot have enabled them.
    for (QAction *action : toolActions(form))
        EXPECT_FALSE(action->isEnabled());
    runPendingEvents();
    for (QAction *action : toolActions(form))
        EXPECT_TRUE(action->isEnabled());
}

TEST(MainForm, BlankFfmpegNameKeepsToolCommandsDisabled)
{
    TestWorkspace test;
    // Blanks rather than an empty string: a name made of blanks has to count as no name too.
    test.workspace.tools.FFMpeg = "   ";
    TMainForm form(test.workspace);
    runPendingEvents();
    for (QAction *action : toolActions(form))
        EXPECT_FALSE(action->isEnabled());
}

TEST(MainForm, OutputFolderSurvivesARestart)
{
    TestWorkspace test;
    {
        // The inner block destroys the first window before the second is built, so the folder can
        // come back only through the workspace they share. The Turkish letters in the path must
        // survive the trip as well.
        TMainForm form(test.workspace);
        EXPECT_EQ(form.edOutputFolder->text(), "");
        form.pickFolder = [](QWidget *, const QString &title, const QString &) {
            EXPECT_EQ(title, "Nereye saklansın?");
            return QStringLiteral("/tmp/çıktı");
        };
        form.btnSelectFolderClick();
        form.close();
    }
    TMainForm again(test.workspace);
    EXPECT_EQ(again.edOutputFolder->text(), "/tmp/çıktı");

    // An empty path is what a cancelled picker gives, and it must not wipe the folder already set.
    again.pickFolder = [](QWidget *, const QString &, const QString &) { return QString(); };
    again.btnSelectFolderClick();
    EXPECT_EQ(again.edOutputFolder->text(), "/tmp/çıktı");
}

TEST(MainForm, FolderPickerStartsAtAnExistingFolderOnly)
{
    TestWorkspace test;
    TMainForm form(test.workspace);
    // A start value that neither check expects, so a picker that is never called makes the first
    // check fail.
    QString start = "unset";
    form.pickFolder = [&](QWidget *, const QString &, const QString &s) {
        start = s;
        return QString();
    };
    form.edOutputFolder->setText(test.root());
    form.btnSelectFolderClick();
    EXPECT_EQ(start, test.root());
    // Nothing was created under this path, so the picker gets an empty start folder instead of one
    // that does not exist.
    form.edOutputFolder->setText(test.path("gone"));
    form.btnSelectFolderClick();
    EXPECT_EQ(start, "");
}

TEST(MainForm, CheckFileReportsOnlyADifferingBuild)
{
    TestWorkspace test;
    QStringList messages;
    SetMsgDlgResponder([&](TMsgDlgType, const QString &text) {
        messages << text;
        return 6;
    });
    TMainForm form(test.workspace);
    EXPECT_TRUE(form.CheckFile(form.workspace.tools.FFMpeg));
    // The name is compared with its case, and an unknown or blank one is refused without a
    // message.
    EXPECT_FALSE(form.CheckFile("FFMPEG"));
    EXPECT_FALSE(form.CheckFile(" "));
    EXPECT_TRUE(messages.isEmpty());

    // Changed after the window was built: CheckFile compares with the digest as it stands at the
    // call. The file itself is untouched and now counts as differing.
    form.workspace.tools.ffprobeDigest = QString(32, u'0');
    EXPECT_FALSE(form.CheckFile(form.workspace.tools.FFProbe));
    // Fatal, because the next lines read messages[0].
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("FFMpeg dosya versiyonları uyumsuz!\n")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(form.workspace.ToolPath(form.workspace.tools.FFProbe)));
    // The responder refers to the local list, so it must not outlive this test.
    SetMsgDlgResponder({});
}

TEST(MainForm, MissingToolsAreNamedWithWhereTheyWereLookedFor)
{
    TestWorkspace test;
    // Removed before the window is built, so the check at start already finds it missing.
    QFile::remove(test.workspace.ToolPath(test.workspace.tools.FFPlay));
    // Two places are given, and the message has to name the second as well as the expected path.
    test.workspace.toolSearch = {test.workspace.folders.BinDir, "/opt/kalvesta/lib/kalvesta/"};
    QStringList messages;
    SetMsgDlgResponder([&](TMsgDlgType type, const QString &text) {
        EXPECT_EQ(type, mtError);
        messages << text;
        return 6;
    });
    TMainForm form(test.workspace);
    runPendingEvents();
    ASSERT_EQ(messages.size(), 1); // said once at start
    EXPECT_TRUE(messages[0].startsWith("ffplay aracı bulunamadı ya da okunamadı:\n" +
                                       test.workspace.ToolPath("ffplay") + "\n"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("/opt/kalvesta/lib/kalvesta/"));
    EXPECT_TRUE(messages[0].contains("yeniden kurun"));

    // A check of the missing file reports it instead of throwing.
    EXPECT_FALSE(form.CheckFile(form.workspace.tools.FFPlay));
    EXPECT_EQ(messages.size(), 2);
    // The check on request words the problem exactly as the start did.
    EXPECT_EQ(messages[1], messages[0]);
    SetMsgDlgResponder({});
}

TEST(MainForm, SettingsFileErrorsAreReportedAndClosingGoesOn)
{
    TestWorkspace test;
    QStringList messages;
    SetMsgDlgResponder([&](TMsgDlgType type, const QString &text) {
        EXPECT_EQ(type, mtError);
        messages << text;
        return 6;
    });
    // A folder where the settings file should be: it can be neither read nor written.
    QDir().mkpath(test.workspace.folders.SettingsFile());
    {
        TMainForm form(test.workspace);
        // The read error comes from the constructor itself, with no events processed, so the
        // responder had to be in place before it.
        EXPECT_EQ(messages.size(), 1);
        // True means that the window accepted the close although its settings could not be
        // written.
        EXPECT_TRUE(form.close());
    }
    // Counted after the window is gone: one message for the failed read and one for the failed
    // write.
    EXPECT_EQ(messages.size(), 2);
    SetMsgDlgResponder({});
}

} // namespace
