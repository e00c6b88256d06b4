#include "render/RenderStart.h"
#include "app/MsgDlg.h"
#include "app/TMainForm.h"
#include "render/TVideoRenderForm.h"
#include "tests/render/RenderTestKit.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace RenderTestKit;

namespace {

// "Başlat" on the main window, on the offscreen platform.
class RenderStartAction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMsgDlgResponder([this](TMsgDlgType, const QString &text) {
            messages << text;
            return int(mrYes);
        });
        form = std::make_unique<TMainForm>(tw.workspace);
        form->SetupTools();
        form->Render->showRenderForm = [this](TVideoRenderForm &renderForm) {
            ++shown;
            jobs = renderForm.Batch.Jobs();
            if (runJobs) {
                renderForm.btnStart->click();
                // The window is gone once this returns: its run ends first.
                EXPECT_TRUE(QTest::qWaitFor([&] { return !renderForm.runner()->IsRunning(); }, 300000));
            }
        };
    }
    void TearDown() override
    {
        form.reset();
        SetMsgDlgResponder({});
    }

    TestWorkspace tw;
    std::unique_ptr<TMainForm> form;
    QStringList messages;
    int shown = 0;
    bool runJobs = false;
    QList<RenderJob> jobs;
};

} // namespace

TEST_F(RenderStartAction, RendersEveryEntryCheckedOrNotInListOrder)
{
    VideoEntry first = MakeEntry(tw, tw.path("in/first.mp4"), 1);
    VideoEntry second = MakeEntry(tw, tw.path("in/second.mkv"), 1, false);
    second.Checked = true;
    VideoEntry third = MakeEntry(tw, tw.path("in/third.avi"), 1);
    for (const VideoEntry &entry : {first, second, third})
        form->VideoList->AppendEntry(entry);
    const QString output = tw.path("out");
    QDir().mkpath(output);
    form->edOutputFolder->setText(output);
    runJobs = true;

    form->actRender->trigger();

    ASSERT_EQ(shown, 1);
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(jobs[0].sourcePath, first.Caption);
    EXPECT_EQ(jobs[1].sourcePath, second.Caption);
    EXPECT_EQ(jobs[2].sourcePath, third.Caption);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    for (const QString name : {"first.mp4", "second.mp4", "third.mp4"})
        EXPECT_TRUE(ProbeSummary(output + "/" + name).contains("height=720")) << name.toStdString();
}

TEST_F(RenderStartAction, RefusesWithoutOutputFolderAndIgnoresAnEmptyList)
{
    form->VideoList->AppendEntry(VideoEntry{tw.path("in/a.mp4")});
    for (const QString &folder : {QString(), QStringLiteral("  \t ")}) {
        messages.clear();
        form->edOutputFolder->setText(folder);
        form->VideoList->setFocus();
        form->actRender->trigger();
        EXPECT_EQ(messages, QStringList{"Çıkış klasörü seçilmemiş"});
        EXPECT_EQ(form->focusWidget(), form->edOutputFolder);
    }
    // An empty list: nothing at all, not even the folder message.
    form->VideoList->clear();
    messages.clear();
    form->actRender->trigger();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(shown, 0);
}
