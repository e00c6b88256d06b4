#include "app/TMainForm.h"
#include "base/MsgDlg.h"
#include "render/TThumbnailForm.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int grabWaitMs = 120000; // only a limit for a hung ffmpeg, never a measure

struct Message
{
    TMsgDlgType type;
    QString text;
};

// A failure that a slot meets: made before the action runs, undone after.
struct Failure
{
    const char *name;
    std::function<void(const Workspace &, const QString &scratch)> induce;
    std::function<void(const Workspace &)> undo;
};

// Replaces the deployed ffmpeg by something that cannot be read as a file.
void hideFfmpeg(const Workspace &ws, bool leaveAFolder)
{
    const QString ffmpeg = ws.ToolPath(ws.tools.FFMpeg);
    ASSERT_TRUE(QFile::rename(ffmpeg, ffmpeg + ".kept"));
    if (leaveAFolder) {
        ASSERT_TRUE(QDir().mkdir(ffmpeg));
    }
}

void restoreFfmpeg(const Workspace &ws)
{
    const QString ffmpeg = ws.ToolPath(ws.tools.FFMpeg);
    QDir().rmdir(ffmpeg);
    ASSERT_TRUE(QFile::rename(ffmpeg + ".kept", ffmpeg));
}

// Every slot that can fail runs under the general error report: the failure
// is shown once, with its text, and the window goes on working. Without it,
// the error would leave the slot through the signal's emission.
class SlotErrorReport : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        area = std::make_unique<TestWorkspace>();
        clip = area->path("clip.mp4");
        ASSERT_TRUE(TestMedia::MakeClip(clip, 2.6, false, "160x120"));
    }
    static void TearDownTestSuite() { area.reset(); }

    void SetUp() override
    {
        SetMsgDlgResponder([this](TMsgDlgType type, const QString &text) {
            messages.push_back({type, text});
            return int(mrYes);
        });
    }
    void TearDown() override { SetMsgDlgResponder(nullptr); }

    static std::unique_ptr<TestWorkspace> area;
    static QString clip;
    std::vector<Message> messages;
};
std::unique_ptr<TestWorkspace> SlotErrorReport::area;
QString SlotErrorReport::clip;

TEST_F(SlotErrorReport, PreviewWithAnUnreadableFfmpeg)
{
    const Failure failures[] = {
        {"ffmpeg is a folder", [](const Workspace &ws, const QString &) { hideFfmpeg(ws, true); },
         restoreFfmpeg},
        {"ffmpeg is missing", [](const Workspace &ws, const QString &) { hideFfmpeg(ws, false); },
         restoreFfmpeg},
    };
    for (const Failure &failure : failures) {
        messages.clear();
        TMainForm form(area->workspace);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(); // sets the tools up
        VideoEntry entry;
        entry.Caption = clip;
        form.VideoList->Videos().Append(entry);
        failure.induce(area->workspace, area->root());

        EXPECT_NO_THROW(form.actRenderPreview->trigger()) << failure.name;
        ASSERT_EQ(messages.size(), 1u) << failure.name;
        EXPECT_EQ(messages[0].type, mtError) << failure.name;
        EXPECT_TRUE(messages[0].text.contains(area->workspace.ToolPath(area->workspace.tools.FFMpeg)))
            << messages[0].text.toStdString();

        // The window goes on: the next command gives its own message.
        form.actRender->trigger();
        ASSERT_EQ(messages.size(), 2u) << failure.name;
        EXPECT_TRUE(messages[1].text.startsWith(QStringLiteral("Çıkış klasörü seçilmemiş")));
        failure.undo(area->workspace);
    }
}

TEST_F(SlotErrorReport, SaveOfTheThumbnailPickerThatCannotWrite)
{
    const struct
    {
        const char *name;
        QString target;
    } failures[] = {
        {"folder missing", area->path("missing/folder/clip.jpg")},
        {"target is a folder", area->root()},
    };
    TThumbnailForm picker(area->workspace);
    picker.FileName = clip;
    QSignalSpy grabbed(&picker, &TThumbnailForm::FrameGrabbed);
    picker.PrepareForm();
    ASSERT_TRUE(grabbed.wait(grabWaitMs));
    ASSERT_TRUE(grabbed.first().at(1).toBool());
    for (const auto &failure : failures) {
        messages.clear();
        picker.runSaveDialog = [&](QFileDialog &) { return failure.target; };

        EXPECT_NO_THROW(picker.btnSave->click()) << failure.name;
        ASSERT_EQ(messages.size(), 1u) << failure.name;
        EXPECT_EQ(messages[0].type, mtError) << failure.name;
        EXPECT_TRUE(messages[0].text.contains(failure.target)) << messages[0].text.toStdString();

        // The picker goes on: saving where it can write works.
        const QString written = area->path("written.jpg");
        picker.runSaveDialog = [&](QFileDialog &) { return written; };
        picker.btnSave->click();
        EXPECT_TRUE(QFile::exists(written)) << failure.name;
        EXPECT_EQ(messages.size(), 1u) << failure.name;
        QFile::remove(written);
    }
}

} // namespace
