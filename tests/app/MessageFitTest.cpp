// Every message and question of the program, shown in the message dialog on a
// small screen (1024x600) and, as a second run of this program, on a
// 1920x1080 screen at scale 2: the whole text shows, nothing is cut off.
#include "app/TMainForm.h"
#include "assets/ui/PictureLibraryRow.h"
#include "assets/ui/TImagePreviewForm.h"
#include "base/MsgDlg.h"
#include "encoding/Presets.h"
#include "encoding/ui/PresetRow.h"
#include "render/PreviewFailureText.h"
#include "render/RenderStart.h"
#include "render/TVideoRenderForm.h"
#include "tests/support/ErrorTextOf.h"
#include "tests/support/TestWorkspace.h"
#include "videolist/VideoListView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Long values for the "%1" … of a text: a deep path with Turkish letters and
// blanks, and the system's words for a cause.
const QString longPath = QStringLiteral("/home/kullanıcı/Videolar/2024 yaz tatili/Antalya ve çevresi/"
                                        "çok uzun bir adı olan tatil videosu (2).mp4");
const QString cause = QStringLiteral("No such file or directory");

QString Filled(QString text)
{
    for (int argument = 1; argument <= 3; ++argument) {
        const QString marker = QStringLiteral("%%1").arg(argument);
        if (text.contains(marker))
            text.replace(marker, argument == 2 ? cause : longPath);
    }
    return text;
}

// A failed preview as ffmpeg reports a cut mp4: its reason and its own lines.
QString BrokenPreview()
{
    PreviewFailure failure;
    failure.program = QStringLiteral("ffmpeg");
    failure.output = {QStringLiteral("[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55d0c2a4c2c0] moov atom not found"),
                      longPath + QStringLiteral(": Invalid data found when processing input")};
    failure.lastLines = failure.output;
    return PreviewFailureText(failure, longPath);
}

QStringList ProgramTexts()
{
    TestWorkspace test;
    QStringList texts = TMainForm::MessageTexts() + RenderStart::MessageTexts() + PresetRow::MessageTexts() +
                        PictureLibraryRow::MessageTexts() + TImagePreviewForm::MessageTexts() +
                        VideoListView::MessageTexts() + TVideoRenderForm::MessageTexts();
    for (ToolSet::Check check : {ToolSet::Check::Differs, ToolSet::Check::Unreadable})
        texts << test.workspace.ToolProblem(check, test.workspace.tools.FFMpeg);
    texts << BrokenPreview();
    // What the preset row shows of the presets' own refusals, as they give them.
    for (const QString &name :
         {QString(), QStringLiteral("a/b"), QStringLiteral(".gizli"), QString(300, u'ş')})
        texts << Presets::NameProblem(name);
    texts << ErrorTextOf([&] { Presets::Load(test.workspace.folders, longPath, {}); });
    for (QString &text : texts)
        text = Filled(text);
    return texts;
}

// What of the dialog is cut off, in words; empty when all shows.
QString Clipped(const TMsgForm &form, const QRect &screen)
{
    QStringList problems;
    const QLabel *label = form.MsgLabel;
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), QWIDGETSIZE_MAX),
                                                           Qt::TextWordWrap, label->text());
    if (label->heightForWidth(label->width()) > label->height() || needed.height() > label->height())
        problems << QStringLiteral("the text is taller than its label");
    if (needed.width() > label->width())
        problems << QStringLiteral("a word is wider than the label");
    // The text is wholly in sight, or scrolls up and down in it.
    const QScrollArea *scroll = form.MsgScroll;
    const bool scrolls = scroll->verticalScrollBar()->isVisible();
    if (label->width() > scroll->viewport()->width() ||
        (!scrolls && label->height() > scroll->viewport()->height()))
        problems << QStringLiteral("the text is larger than what shows of it");
    const QRect text(scroll->mapTo(&form, QPoint(0, 0)), scroll->size());
    // What of the text shows is all of it, or all its scroll area shows.
    const QSize seen = label->visibleRegion().boundingRect().size();
    if (!form.rect().contains(text) || seen != (scrolls ? scroll->viewport()->size() : label->size()))
        problems << QStringLiteral("the text reaches out of the dialog");
    for (const QPushButton *button : {form.btnYes, form.btnNo}) {
        if (button->isHidden())
            continue;
        if (button->visibleRegion() != QRegion(button->rect()))
            problems << button->text() + QStringLiteral(" lies outside the dialog");
        if (button->y() <= text.bottom())
            problems << button->text() + QStringLiteral(" covers the text");
        if (button->fontMetrics().horizontalAdvance(button->text()) > button->width() - 8)
            problems << button->text() + QStringLiteral(" is cut");
    }
    if (form.width() > screen.width() || form.height() > screen.height())
        problems << QStringLiteral("the dialog is larger than the screen");
    return problems.join(QStringLiteral("; "));
}

TEST(MessageFit, EveryMessageOfTheProgramShowsWhole)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The second run asks for scale 2: the screen must have it.
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), scale);
    const QStringList texts = ProgramTexts();
    EXPECT_GE(texts.size(), 30);
    EXPECT_FALSE(texts.contains(QString()));
    for (const QString &text : texts) {
        for (TMsgDlgType type : {mtConfirmation, mtError}) {
            TMsgForm form;
            form.MessageText = text;
            form.MessageType = type;
            form.PrepareForm();
            form.show();
            EXPECT_EQ(Clipped(form, screen->availableGeometry()).toStdString(), "") << text.toStdString();
        }
    }
}

// The question that was cut in half: one long sentence wraps into lines.
TEST(MessageFit, ALongQuestionWrapsInsteadOfRunningOffTheEdge)
{
    const QString question = Filled(PresetRow::MessageTexts().first());
    ASSERT_TRUE(question.contains(QStringLiteral("Yerine şimdiki ayarlar konsun mu?")));
    TMsgForm form;
    form.MessageText = question;
    form.MessageType = mtConfirmation;
    form.PrepareForm();
    form.show();
    EXPECT_GT(form.MsgLabel->height(), form.MsgLabel->fontMetrics().lineSpacing() * 2 - 1);
    EXPECT_LE(form.width(), QGuiApplication::primaryScreen()->availableGeometry().width());
    EXPECT_EQ(Clipped(form, QGuiApplication::primaryScreen()->availableGeometry()).toStdString(), "");
}

// A message longer than the screen (a list of many refused files) scrolls;
// its buttons stay on the screen.
TEST(MessageFit, AMessageTallerThanTheScreenScrolls)
{
    QStringList lines{QStringLiteral("Bu dosyalar listeye eklenmedi:")};
    for (int file = 1; file <= 80; ++file)
        lines << QStringLiteral("/home/ayşe/İndirilenler/belge-%1.pdf (video dosyası değil)").arg(file);
    TMsgForm form;
    form.MessageText = lines.join(u'\n');
    form.MessageType = mtError;
    form.PrepareForm();
    form.show();
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(form.MsgScroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(Clipped(form, screen).toStdString(), "");
    EXPECT_LE(form.height(), screen.height());
}

} // namespace
