/*
 * Sends synthetic key clicks to a real, active main window and checks what they run, which widget
 * gets them, where Tab leads and how focus looks. The fixture builds a workspace and a window on
 * it, fills the video list and puts a responder in the place of the message dialog. That responder
 * ties the tests together: it adds the question's text to asked and returns answer, so a test sets
 * answer before the key click and reads asked after it. Keys depend on the focus, so the tests
 * that compare the list with an edit field set the focus first.
 */
#include "app/TMainForm.h"
#include "base/ErrorReport.h"
#include "base/MsgDlg.h"
#include "base/TurkishQtTexts.h"
#include "tests/support/TestWorkspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// The folder in front gives Names something to strip: "a.mp4" is stored as "/videolar/a.mp4".
VideoEntry Entry(const QString &name)
{
    VideoEntry entry;
    entry.Caption = "/videolar/" + name;
    entry.readable = true;
    return entry;
}

// Section -1 is the part after the last slash, so "/videolar/b.mp4" gives "b.mp4" and the expected
// lists stay short. The order is that of the entries, which is what the move tests compare.
QStringList Names(const VideoListView &list)
{
    QStringList names;
    for (const VideoEntry &entry : list.Videos().Entries())
        names << entry.Caption.section(u'/', -1);
    return names;
}

// The main window shown and active, with three entries, the second
// highlighted, and the focus on the list.
class MainFormKeyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.show();
        // The tool set-up may leave a notice about this test's missing
        // tools; it is not what these tests are about.
        QApplication::processEvents();
        // This must come before the activation below: a notice left open could hold the active
        // state that the key clicks need.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != &form && window->isVisible())
                window->close();
        }
        form.activateWindow();
        // Shortcuts are matched in the active window. A fatal failure here also skips the test
        // body, so no key test runs against an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 60000));
        for (const char *name : {"a.mp4", "b.mp4", "c.mp4"})
            form.VideoList->Videos().Append(Entry(name));
        // Indexes start at 0, so 1 highlights b.mp4, which has a neighbour on both sides and can
        // move either way.
        form.VideoList->Videos().Select(1);
        form.VideoList->setFocus(Qt::OtherFocusReason);
        // The lambda reads answer when a question comes, not now, so a test can change the reply
        // between two key clicks.
        SetMsgDlgResponder([this](TMsgDlgType, const QString &text) {
            asked << text;
            return answer;
        });
    }
    // The responder holds this fixture's pointer and has to go before the fixture does.
    void TearDown() override { SetMsgDlgResponder({}); }

    // The order matters: form is built from test.workspace, and members are destroyed in reverse,
    // so the window goes before its workspace.
    TestWorkspace test{false};
    TMainForm form{test.workspace};
    QStringList asked;
    int answer = mrYes;
};

} // namespace

TEST_F(MainFormKeyboard, EveryToolbarCommandHasAKeyNamedInItsTooltip)
{
    const struct
    {
        QAction *action;
        QKeySequence key;
    } cases[] = {
        {form.actVideoLocal, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {form.actVideoDelete, QKeySequence(Qt::Key_Delete)},
        {form.actVideoUp, QKeySequence(Qt::ALT | Qt::Key_Up)},
        {form.actVideoDown, QKeySequence(Qt::ALT | Qt::Key_Down)},
        {form.actOpenOutputFolder, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {form.actRenderPreview, QKeySequence(Qt::Key_F5)},
        {form.actThumbnail, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {form.actRender, QKeySequence(Qt::CTRL | Qt::Key_Return)},
    };
    // Qt's Turkish texts in place, as in the program: the keys keep the
    // names printed on them.
    InstallTurkishQtTexts();
    // A second window is needed here: the fixture's own was built before this call installed the
    // texts.
    const TMainForm translated(test.workspace);
    EXPECT_EQ(translated.actVideoDelete->toolTip(), "Sil (Del)");
    EXPECT_EQ(translated.actVideoUp->toolTip(), "Yukarı Taşı (Alt+Up)");
    EXPECT_EQ(translated.actRender->toolTip(), "Başlat (Ctrl+Return)");
    for (const auto &c : cases) {
        EXPECT_EQ(c.action->shortcut(), c.key) << c.action->text().toStdString();
        // PortableText is the untranslated form of a key. For the delete command "Sil" and "Del"
        // give "Sil (Del)".
        EXPECT_EQ(c.action->toolTip(),
                  c.action->text() + " (" + c.key.toString(QKeySequence::PortableText) + ")");
    }
    // Every visible command on the toolbar is in the table.
    for (QAction *action : form.toolBar->actions()) {
        // A hidden command may go without a key, and a separator has none to give.
        if (action->isVisible() && !action->isSeparator()) {
            EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
        }
    }
}

TEST_F(MainFormKeyboard, KeysRunTheirCommands)
{
    // The texts are collected in the order the actions fire, so one comparison below shows a wrong
    // action, a missing one and a double one alike.
    QStringList triggered;
    for (QAction *action : form.toolBar->actions())
        QObject::connect(action, &QAction::triggered, [&triggered, action] { triggered << action->text(); });
    int pickerOpened = 0;
    // Stands in for the file picker, which would otherwise wait for a user. The empty list it
    // returns means that no file was chosen.
    form.VideoList->pickVideoFiles = [&](QWidget *, const QString &) {
        ++pickerOpened;
        return QStringList{};
    };
    // The render commands wait for the tools; here they may run at once.
    for (QAction *action : {form.actRenderPreview, form.actThumbnail, form.actRender})
        action->setEnabled(true);
    // With no entries the render commands have no video to work on, so this test is about the keys
    // alone.
    form.VideoList->Videos().Clear();

    // The clicks go to the window, not to a certain control, because these shortcuts are to work
    // wherever the focus is in it.
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_F5);
    QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(triggered, QStringList({"Video Ekle", "Önizleme", "Küçük Resim", "Başlat"}));
    EXPECT_EQ(pickerOpened, 1);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
}

TEST_F(MainFormKeyboard, ListKeysMoveAndRemoveTheHighlightedEntry)
{
    QTest::keyClick(form.VideoList, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Names(*form.VideoList), QStringList({"b.mp4", "a.mp4", "c.mp4"}));
    // The highlight travels with the moved entry, so two steps carry b.mp4 from the top to the
    // end: b a c, then a b c, then a c b.
    QTest::keyClick(form.VideoList, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(form.VideoList, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Names(*form.VideoList), QStringList({"a.mp4", "c.mp4", "b.mp4"}));

    // Nothing is checked: Delete offers the highlighted entry, and only a
    // "Hayır" keeps it.
    answer = mrNo;
    QTest::keyClick(form.VideoList, Qt::Key_Delete);
    EXPECT_EQ(asked, QStringList{"İşaretli video yok. Vurgulanan video listeden çıkartılsın mı?\nb.mp4"});
    EXPECT_EQ(Names(*form.VideoList), QStringList({"a.mp4", "c.mp4", "b.mp4"}));
    answer = mrYes;
    QTest::keyClick(form.VideoList, Qt::Key_Delete);
    EXPECT_EQ(Names(*form.VideoList), QStringList({"a.mp4", "c.mp4"}));

    // In an edit the keys are the edit's own.
    asked.clear();
    // The earlier questions were cleared first, so anything in asked from here on would come from
    // a list command that took the edit's key.
    form.edOutputFolder->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form.edOutputFolder, Qt::Key_Delete);
    QTest::keyClick(form.edOutputFolder, Qt::Key_Up, Qt::AltModifier);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(Names(*form.VideoList), QStringList({"a.mp4", "c.mp4"}));
}

// Ctrl+A in the list checks every entry, as "Tümünü seç" does; in an edit
// it selects the edit's text.
TEST_F(MainFormKeyboard, ControlAInTheListChecksEveryEntry)
{
    // Writes the check marks as one string, 0 or 1 for each entry in list order, such as "0 0 1".
    const auto checks = [this] {
        QStringList marks;
        for (const VideoEntry &entry : form.VideoList->Videos().Entries())
            marks << QString::number(entry.Checked);
        return marks.join(u' ');
    };
    // One entry is checked beforehand. A key that leaked out of the edit would change "0 0 1", and
    // a command that toggled instead of checking would give "1 1 0" later.
    form.VideoList->Videos().SetChecked(2, true);
    form.edOutputFolder->setText("/tmp/out");
    form.edOutputFolder->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form.edOutputFolder, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form.edOutputFolder->selectedText(), "/tmp/out");
    EXPECT_EQ(checks(), "0 0 1");

    form.VideoList->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form.VideoList, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(checks(), "1 1 1");
    EXPECT_EQ(form.VideoList->Videos().SelectedIndex(), 1) << "the highlighted entry stays";
    EXPECT_EQ(form.actSelectAll->shortcut(), QKeySequence(QKeySequence::SelectAll));
    EXPECT_TRUE(asked.isEmpty());
}

// Walks the focus chain with real Tab keys, records each stop until the list comes round again,
// then compares the positions of the groups in that record.
TEST_F(MainFormKeyboard, TabGoesFromTheListToTheFolderThenThePagesThenTheToolbar)
{
    QList<QWidget *> visited{form.VideoList};
    // The limit ends the walk if the focus never returns to the list, for instance when it circles
    // among other widgets.
    for (int step = 0; step < 200; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        if (focus == form.VideoList)
            break;
        visited << focus;
    }
    // Guards the fixed positions read below, as at() must not be given an index past the end.
    ASSERT_GE(visited.size(), 5);
    EXPECT_EQ(visited.at(1), form.edOutputFolder);
    EXPECT_EQ(visited.at(2), form.btnSelectFolder);
    // Gives the position of the first stop that matches, or -1 for none. lastOf does the same from
    // the end.
    const auto firstOf = [&](const std::function<bool(QWidget *)> &is) {
        for (int index = 0; index < visited.size(); ++index) {
            if (is(visited.at(index)))
                return index;
        }
        return -1;
    };
    const auto lastOf = [&](const std::function<bool(QWidget *)> &is) {
        for (int index = int(visited.size()) - 1; index >= 0; --index) {
            if (is(visited.at(index)))
                return index;
        }
        return -1;
    };
    const auto onPage = [&](QWidget *w) { return form.GeneralTab->isAncestorOf(w); };
    const auto onToolBar = [&](QWidget *w) { return form.toolBar->isAncestorOf(w); };
    // The tab bar is a child of the tab widget, so the focus on it is found through isAncestorOf.
    const auto onTabs = [&](QWidget *w) {
        return w == form.RenderPageControl || form.RenderPageControl->isAncestorOf(w);
    };
    // These two must be fatal: a -1 for a group that was not reached would count as smaller than
    // any position and let a comparison below pass.
    ASSERT_GE(firstOf(onPage), 0) << "the page's controls are reached";
    ASSERT_GE(firstOf(onToolBar), 0) << "the toolbar is reached";
    // Controls on a page inside the tab widget match onTabs too, so equal positions would mean
    // that Tab skipped the tabs themselves. Hence strictly less.
    EXPECT_LT(firstOf(onTabs), firstOf(onPage));
    EXPECT_LT(lastOf(onPage), firstOf(onToolBar));
}

// A button with the keyboard's focus looks different from one without.
TEST_F(MainFormKeyboard, EveryButtonShowsItsFocus)
{
    ApplyLightStyle(); // the program's look, as at its start
    QList<QAbstractButton *> buttons{form.btnSelectFolder};
    for (QAction *action : form.toolBar->actions()) {
        // A separator's widget is no button, and the cast turns it, like a null widget, into null.
        // Hidden buttons are left out because they cannot take the focus.
        if (auto *button = qobject_cast<QAbstractButton *>(form.toolBar->widgetForAction(action));
            button && button->isVisible())
            buttons << button;
    }
    for (QAbstractButton *button : form.GeneralTab->findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            buttons << button;
    }
    // Focus moved by the keyboard (a shortcut, as Tab does), so the window
    // knows the keyboard is in use.
    for (QAbstractButton *button : buttons) {
        form.VideoList->setFocus(Qt::ShortcutFocusReason);
        // The focus is on the list at this point, so this picture shows the button without it.
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::ShortcutFocusReason);
        // A button that refuses the focus would give two equal pictures; stopping here tells that
        // case from a missing focus mark.
        ASSERT_TRUE(button->hasFocus()) << button->text().toStdString();
        const QImage focused = button->grab().toImage();
        EXPECT_NE(plain, focused) << button->text().toStdString();
    }
}
