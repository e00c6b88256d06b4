/*
 * Tests the message dialog in three ways: shown for real as a modal window, laid out by
 * PrepareForm without being shown, and bypassed by a responder. For the first, showAnd arms a
 * watch, calls ShowMsgDlg and lets the test act on the open form, which has to end up closed for
 * the call to return. The results checked are 6 for yes or the single button, 7 for no and 2 for
 * the close box.
 */
#include "base/MsgDlg.h"
#include "tests/support/ModalWindowWatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `act` on the dialog once it is shown and returns ShowMsgDlg's result.
int showAnd(TMsgDlgType type, const QString &text, int seconds, std::function<void(TMsgForm &)> act)
{
    // Must be armed first, because ShowMsgDlg returns only after the dialog has closed.
    const ModalWindowWatch watch([act](QWidget *window) {
        auto *form = qobject_cast<TMsgForm *>(window);
        ASSERT_NE(form, nullptr);
        act(*form);
    });
    const int result = ShowMsgDlg(type, text, seconds);
    // If the dialog never came up, the checks inside `act` would not have run; this makes that a
    // failure.
    EXPECT_TRUE(watch.Seen());
    return result;
}

// Sends the key to the form itself, not to the button that may have the focus.
void key(TMsgForm &form, Qt::Key k)
{
    QTest::keyClick(&form, k);
}

TEST(MsgDlg, ConfirmationShowsYesAndNo)
{
    const int result = showAnd(mtConfirmation, "Soru?", 0, [](TMsgForm &form) {
        EXPECT_EQ(form.windowTitle(), "Onay");
        EXPECT_EQ(form.MsgLabel->text(), "Soru?");
        EXPECT_EQ(form.btnYes->text(), "Evet");
        EXPECT_EQ(form.btnNo->text(), QString::fromUtf8("Hayır"));
        EXPECT_TRUE(form.btnNo->isVisible());
        EXPECT_LT(form.btnYes->x(), form.btnNo->x());
        // Escape answers a question with no, 7, unlike the close box, which gives 2.
        key(form, Qt::Key_Escape);
    });
    EXPECT_EQ(result, 7);
}

// A path with its reason on a line of its own: every line stays readable and
// the button stays below the text.
TEST(MsgDlg, SeveralLinesMakeTheDialogTallerNotCutOff)
{
    const QString text =
        "/home/kullanıcı/.local/share/Kalvesta/Bin/ffmpeg\nokunamadı:\nNo such file or directory\nsatır 4";
    const int result = showAnd(mtError, text, 0, [](TMsgForm &form) {
        const int lineSpacing = form.MsgLabel->fontMetrics().lineSpacing();
        // The text has four lines, so the label needs at least four line heights.
        EXPECT_GE(form.MsgLabel->height(), 4 * lineSpacing);
        EXPECT_GE(form.btnYes->y(), form.MsgLabel->geometry().bottom());
        EXPECT_LE(form.btnYes->geometry().bottom(), form.height());
        EXPECT_EQ(form.width(), 427);
        form.btnYes->click();
    });
    EXPECT_EQ(result, 6);
    // The counterpart: a single line keeps the basic size of 427 by 98.
    showAnd(mtError, "Tek satır", 0, [](TMsgForm &form) {
        EXPECT_EQ(form.size(), QSize(427, 98));
        form.btnYes->click();
    });
}

TEST(MsgDlg, SingleButtonKindsAnswerEnterButNotEscape)
{
    struct Case
    {
        TMsgDlgType type;
        const char *title;
    };
    const Case cases[] = {{mtError, "Hata"}, {mtWarning, "Uyarı"}, {mtInformation, "Bilgi"}, {mtCustom, ""}};
    for (const Case &c : cases) {
        const int result = showAnd(c.type, "x", 0, [&](TMsgForm &form) {
            EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.title));
            EXPECT_EQ(form.btnYes->text(), "Tamam");
            EXPECT_FALSE(form.btnNo->isVisible());
            EXPECT_EQ(form.btnYes->x(), 334);
            // With one button there is no "no" to fall back on, so Escape must leave the dialog
            // open. The Return after it is what closes the dialog and gives 6.
            key(form, Qt::Key_Escape);
            EXPECT_TRUE(form.isVisible());
            key(form, Qt::Key_Return);
        });
        EXPECT_EQ(result, 6) << c.title;
    }
}

TEST(MsgDlg, ButtonsAndCloseBoxGiveTheirResults)
{
    EXPECT_EQ(showAnd(mtConfirmation, "x", 0, [](TMsgForm &f) { f.btnYes->click(); }), 6);
    EXPECT_EQ(showAnd(mtConfirmation, "x", 0, [](TMsgForm &f) { f.btnNo->click(); }), 7);
    EXPECT_EQ(showAnd(mtConfirmation, "x", 0, [](TMsgForm &f) { f.close(); }), 2);
}

TEST(MsgDlg, CountdownAnswersYesWhenItRunsOut)
{
    QStringList captions;
    QElapsedTimer clock;
    clock.start();
    const int result = showAnd(mtConfirmation, "x", 2, [&](TMsgForm &form) {
        captions << form.btnYes->text();
        // Slots run in the order they were connected, so this one reads the caption after the
        // form's own handler has counted down. The first caption is taken at opening, hence three
        // entries for two seconds: 2, 1 and 0.
        QObject::connect(form.CloseTimer, &QTimer::timeout, [&] { captions << form.btnYes->text(); });
    });
    EXPECT_EQ(result, 6);
    EXPECT_EQ(captions, QStringList({"Evet (2)", "Evet (1)", "Evet (0)"}));
    // Slightly under two seconds, to allow for a timer that fires a little early.
    EXPECT_GE(clock.elapsed(), 1900);
}

TEST(MsgDlg, ResponderAnswersWithoutShowing)
{
    QList<QPair<TMsgDlgType, QString>> asked;
    SetMsgDlgResponder([&](TMsgDlgType type, const QString &text) {
        asked.append({type, text});
        return 7;
    });
    EXPECT_EQ(ShowMsgDlg(mtConfirmation, "Sil?"), 7);
    // The responder refers to the local `asked` and would also keep later tests from showing real
    // dialogs, so it is taken out before anything can end the test.
    SetMsgDlgResponder({});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].second, "Sil?");
}

} // namespace

namespace {

TEST(MsgDlg, SeveralLinesMakeTheDialogTallerAndKeepTheButtonsBelow)
{
    TMsgForm oneLine;
    oneLine.MessageText = "tek satır";
    oneLine.MessageType = mtError;
    // Lays the form out from MessageText and MessageType, which have to be set before; no window
    // is shown.
    oneLine.PrepareForm();
    EXPECT_EQ(oneLine.size(), QSize(427, 98));
    EXPECT_EQ(oneLine.btnYes->pos(), QPoint(334, 62));

    TMsgForm sixLines;
    sixLines.MessageText = "başlık\n1\n2\n3\n4\n5";
    sixLines.MessageType = mtError;
    sixLines.PrepareForm();
    const int needed = sixLines.MsgLabel->fontMetrics().lineSpacing() * 6;
    EXPECT_GE(sixLines.MsgLabel->height(), needed);
    EXPECT_EQ(sixLines.width(), 427);
    EXPECT_EQ(sixLines.btnYes->x(), 334);
    EXPECT_GT(sixLines.btnYes->y(), sixLines.MsgLabel->geometry().bottom());
    // The space below the button must equal that of the one-line dialog, so the extra height goes
    // to the text alone.
    EXPECT_EQ(sixLines.height() - sixLines.btnYes->geometry().bottom(),
              98 - oneLine.btnYes->geometry().bottom());
}

// What to do after a tool's path is a long line: the dialog widens for it
// (or wraps it at its blanks) instead of cutting it at the label's edge.
TEST(MsgDlg, LongLinesOfSeveralAreShownWhole)
{
    TMsgForm form;
    const QString advice = QStringLiteral("Kalvesta'yı yeniden kurun; çalışma klasöründeki Bin klasörünü "
                                          "kendi araçlarınızla doldurduysanız onları kaldırın.");
    form.MessageText =
        QStringLiteral("ffmpeg aracı bulunamadı ya da okunamadı:\n/usr/lib/kalvesta/ffmpeg\n") + advice;
    form.MessageType = mtError;
    form.PrepareForm();
    // Measures the wrapped text at the label's real width with practically unlimited height, so
    // the result tells how much room the text needs.
    const QRect needed = form.MsgLabel->fontMetrics().boundingRect(
        QRect(0, 0, form.MsgLabel->width(), 100000), Qt::TextWordWrap, form.MessageText);
    EXPECT_LE(needed.width(), form.MsgLabel->width());
    EXPECT_LE(needed.height(), form.MsgLabel->height());
    EXPECT_GT(form.width(), 427);
    EXPECT_GT(form.btnYes->y(), form.MsgLabel->geometry().bottom());
    // The button keeps its distance from the right edge while the dialog widens. QRect::right() is
    // left + width - 1, so a button 75 wide at 334 ends at 408, and 427 - 408 = 19 is what the sum
    // on the right gives.
    EXPECT_EQ(form.width() - form.btnYes->geometry().right(), 427 - 334 - 75 + 1);
}

} // namespace
