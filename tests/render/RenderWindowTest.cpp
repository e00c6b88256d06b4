#include "MsgDlg.h"
#include "RenderTestKit.h"
#include "TVideoRenderForm.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace RenderTestKit;

namespace {

enum Column { colFile, colStart, colEnd, colElapsed, colProgress };

// The render window as "Başlat" opens it, with the tool check of the main
// window: a mismatch is reported through the message dialog.
class RenderWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        outputFolder = tw.path("out");
        QDir().mkpath(outputFolder);
        SetMsgDlgResponder([this](TMsgDlgType, const QString &text) {
            messages << text;
            return int(mrYes);
        });
    }
    void TearDown() override { SetMsgDlgResponder({}); }

    std::unique_ptr<TVideoRenderForm> open(const QList<RenderJob> &jobs, const QString &extension = "mp4")
    {
        auto form = std::make_unique<TVideoRenderForm>(&mainWindow);
        form->RenderList = jobs;
        form->workspace = tw.workspace;
        form->target = RenderTarget{outputFolder, extension, 0, 0, 100};
        form->checkFile = [this](const QString &name) {
            if (tw.workspace.tools.CheckTool(tw.workspace.folders.BinDir, name) != ToolSet::Check::Differs)
                return true;
            ShowMsgDlg(mtError, QString::fromUtf16(kToolMismatchText), 0);
            return false;
        };
        form->PrepareForm();
        return form;
    }

    static QString cell(const TVideoRenderForm &form, int row, int column)
    {
        return form.LogListView->topLevelItem(row)->text(column);
    }

    static void expectOnlyPath(const TVideoRenderForm &form, int row, const QString &path)
    {
        EXPECT_EQ(cell(form, row, colFile), path);
        for (int column = colStart; column <= colProgress; ++column)
            EXPECT_TRUE(cell(form, row, column).isEmpty()) << "row " << row << " column " << column;
    }

    static void expectTimes(const TVideoRenderForm &form, int row)
    {
        for (int column : {colStart, colEnd, colElapsed})
            EXPECT_FALSE(cell(form, row, column).isEmpty()) << "row " << row << " column " << column;
    }

    TestWorkspace tw;
    QMainWindow mainWindow;
    QString outputFolder;
    QStringList messages;
};

} // namespace

TEST_F(RenderWindow, RendersEveryJobIntoTheOutputFolder)
{
    const RenderSettings plain = SmallSettings();
    RenderSettings decorated = plain;
    decorated.cbSepia = true;
    ChooseLogo(tw, decorated);
    const VideoEntry withAudio = MakeEntry(tw, tw.path("in/sound.mp4"), 2);
    const VideoEntry silent = MakeEntry(tw, tw.path("in/silent.mov"), 2, false);
    const VideoEntry effect = MakeEntry(tw, tw.path("in/logo.clip.mkv"), 2);
    auto form =
        open({JobFor(tw, withAudio, plain), JobFor(tw, silent, plain), JobFor(tw, effect, decorated)});
    ASSERT_EQ(form->LogListView->topLevelItemCount(), 3);
    expectOnlyPath(*form, 0, withAudio.Caption);
    EXPECT_TRUE(form->btnStart->isEnabled());
    EXPECT_FALSE(form->btnFinish->isEnabled());

    form->btnStart->click();

    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    const QString outputs[] = {"sound.mp4", "silent.mp4", "logo.clip.mp4"};
    for (int row = 0; row < 3; ++row) {
        expectTimes(*form, row);
        EXPECT_TRUE(cell(*form, row, colProgress).endsWith('%'))
            << cell(*form, row, colProgress).toStdString();
        const QString summary = ProbeSummary(outputFolder + "/" + outputs[row]);
        EXPECT_TRUE(summary.contains("codec_type=video")) << outputs[row].toStdString();
        EXPECT_TRUE(summary.contains("height=240")) << summary.toStdString();
        EXPECT_EQ(summary.contains("codec_type=audio"), row != 1) << summary.toStdString();
    }
    EXPECT_EQ(form->runner()->CountInState(RenderRow::State::Succeeded), 3);
    EXPECT_FALSE(form->btnStart->isEnabled());
    EXPECT_TRUE(form->btnFinish->isEnabled());
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
}

TEST_F(RenderWindow, MissingOutputFolderRunsNothing)
{
    const VideoEntry entry{tw.path("in/a.mp4")};
    auto form = open({JobFor(tw, entry, SmallSettings())});
    outputFolder = tw.path("gone");
    form->target.outputFolder = outputFolder;
    form->PrepareForm();
    form->btnStart->click();
    EXPECT_EQ(messages, QStringList{"Çıkış klasörü bulunamadı."});
    expectOnlyPath(*form, 0, entry.Caption);
    EXPECT_TRUE(form->btnStart->isEnabled());
    EXPECT_FALSE(form->btnFinish->isEnabled());
    EXPECT_EQ(form->btnFinish->text(), "Durdur");
}

TEST_F(RenderWindow, ToolFailingItsCheckSkipsEveryJobAndSaysSoEachTime)
{
    tw.workspace.tools.ffmpegDigest = QStringLiteral("00000000000000000000000000000000");
    const VideoEntry entry{tw.path("in/a.mp4")};
    auto form = open({JobFor(tw, entry), JobFor(tw, entry), JobFor(tw, entry)});
    form->btnStart->click();
    EXPECT_EQ(messages, QStringList(3, "FFMpeg dosya versiyonları uyumsuz!"));
    for (int row = 0; row < 3; ++row)
        expectOnlyPath(*form, row, entry.Caption);
    EXPECT_TRUE(QDir(outputFolder).isEmpty());
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
}

TEST_F(RenderWindow, FailedJobShowsHataAndTheNextJobStillRuns)
{
    RenderSettings broken = SmallSettings();
    broken.cbBitrate = QStringLiteral("çok");
    const VideoEntry first = MakeEntry(tw, tw.path("in/first.mp4"), 1);
    const VideoEntry second = MakeEntry(tw, tw.path("in/second.mp4"), 1);
    auto form = open({JobFor(tw, first, broken), JobFor(tw, second, SmallSettings())});
    form->btnStart->click();
    EXPECT_TRUE(messages.isEmpty());
    expectTimes(*form, 0);
    EXPECT_EQ(cell(*form, 0, colProgress), "Hata");
    const QString details = form->LogListView->topLevelItem(0)->toolTip(colProgress);
    EXPECT_TRUE(details.contains("b:v") || details.contains("çok")) << details.toStdString();
    EXPECT_TRUE(form->LogListView->topLevelItem(1)->toolTip(colProgress).isEmpty());
    EXPECT_TRUE(cell(*form, 1, colProgress).endsWith('%'));
    EXPECT_TRUE(ProbeSummary(outputFolder + "/second.mp4").contains("codec_type=video"));
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
}

TEST_F(RenderWindow, StopDuringTheSecondOfFiveJobs)
{
    // The second and later jobs play at 5 % speed, which makes them long
    // enough to be stopped while they run.
    RenderSettings slow = SmallSettings();
    slow.tbVideoSpeed = 5;
    const VideoEntry quick = MakeEntry(tw, tw.path("in/job1.mp4"), 1);
    const VideoEntry longer = MakeEntry(tw, tw.path("in/job2.mp4"), 2);
    QList<RenderJob> jobs{JobFor(tw, quick, SmallSettings())};
    QStringList paths{quick.Caption};
    for (int i = 2; i <= 5; ++i) {
        paths << longer.Caption;
        jobs << JobFor(tw, longer, slow);
    }
    auto form = open(jobs);
    form->target.videoSpeed = 5;
    form->PrepareForm();
    bool stopped = false;
    QObject::connect(form->runner(), &RenderJobRunner::RowChanged, form.get(), [&](int index) {
        if (index == 1 && !stopped && !form->runner()->Row(1).progressText.isEmpty()) {
            stopped = true;
            EXPECT_TRUE(AnyProcessMentions(outputFolder + "/job2.mp4"));
            // The row is kept current while the job runs.
            EXPECT_TRUE(cell(*form, 1, colProgress).endsWith('%'));
            EXPECT_FALSE(cell(*form, 1, colElapsed).isEmpty());
            EXPECT_TRUE(cell(*form, 1, colEnd).isEmpty());
            form->btnFinish->click();
        }
    });
    form->btnStart->click();

    ASSERT_TRUE(stopped);
    expectTimes(*form, 0);
    expectTimes(*form, 1);
    EXPECT_EQ(form->runner()->Row(1).state, RenderRow::State::Stopped);
    for (int row = 2; row < 5; ++row)
        expectOnlyPath(*form, row, paths[row]);
    EXPECT_FALSE(AnyProcessMentions(outputFolder));
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
    EXPECT_FALSE(form->btnStart->isEnabled());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RenderWindow, SourcesSharingABaseNameKeepBothResults)
{
    const VideoEntry a = MakeEntry(tw, tw.path("in/a/clip.mp4"), 1);
    const VideoEntry b = MakeEntry(tw, tw.path("in/b/clip.mov"), 1, false);
    // A file left by an earlier run is overwritten.
    QFile old(outputFolder + "/clip.mkv");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("left over");
    old.close();
    auto form = open({JobFor(tw, a, SmallSettings()), JobFor(tw, b, SmallSettings())}, "mkv");
    form->btnStart->click();
    EXPECT_EQ(form->runner()->Row(0).outputPath, outputFolder + "/clip.mkv");
    EXPECT_EQ(form->runner()->Row(1).outputPath, outputFolder + "/clip (2).mkv");
    EXPECT_TRUE(ProbeSummary(outputFolder + "/clip.mkv").contains("codec_type=audio"));
    const QString second = ProbeSummary(outputFolder + "/clip (2).mkv");
    EXPECT_TRUE(second.contains("codec_type=video"));
    EXPECT_FALSE(second.contains("codec_type=audio"));
}

TEST_F(RenderWindow, KapatClosesAndMinimisingMinimisesTheMainWindow)
{
    auto form = open({});
    mainWindow.show();
    form->show();
    form->showMinimized();
    EXPECT_TRUE(mainWindow.isMinimized());
    form->showNormal();
    form->btnStart->click();
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
    form->btnFinish->click();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(RenderWindow, CloseRequestWhileRunningWaitsForTheLoop)
{
    const VideoEntry entry = MakeEntry(tw, tw.path("in/a.mp4"), 1);
    auto form = open({JobFor(tw, entry, SmallSettings()), JobFor(tw, entry, SmallSettings())});
    form->show();
    bool stillShownAfterRequest = false;
    QObject::connect(form->runner(), &RenderJobRunner::JobEntered, form.get(), [&](int index) {
        if (index != 0)
            return;
        form->close();
        stillShownAfterRequest = form->isVisible();
    });
    form->btnStart->click();
    EXPECT_TRUE(stillShownAfterRequest);
    // Both jobs ran; then the window closed.
    EXPECT_EQ(form->runner()->CountInState(RenderRow::State::Succeeded), 2);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(RenderWindow, ErrorDuringTheLoopIsReportedAndTheCloseBoxStillWorks)
{
    auto form =
        open({JobFor(tw, VideoEntry{tw.path("in/a.mp4")}), JobFor(tw, VideoEntry{tw.path("in/b.mp4")})});
    form->checkFile = [](const QString &) -> bool { throw KalvestaError("ffmpeg açılamadı"); };
    form->PrepareForm();
    form->show();
    form->btnStart->click();
    EXPECT_EQ(messages, QStringList{"ffmpeg açılamadı"});
    // The buttons keep their running state.
    EXPECT_FALSE(form->btnStart->isEnabled());
    EXPECT_TRUE(form->btnFinish->isEnabled());
    EXPECT_EQ(form->btnFinish->text(), "Durdur");
    form->close();
    EXPECT_FALSE(form->isVisible());
}
