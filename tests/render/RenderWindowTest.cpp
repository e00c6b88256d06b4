/*
 * Drives the render window from end to end on small generated clips, then compares what its rows,
 * buttons and messages show with the files left on disk. A test makes its sources and earlier
 * outputs first, hands them to open() with settings and sometimes another folder, and then calls
 * start(), which returns once the run has ended. Whatever must happen during a run, such as a
 * stop, is therefore done in a handler connected to the runner's signals before start(). The
 * fixture's messages list collects what the user is told, so an empty list means no message came
 * up. Rows are numbered in the order of the entries given to open().
 */
#include "tests/render/RenderWindowFixture.h"

#include <gtest/gtest.h>

using namespace RenderTestKit;
using namespace RenderWindowTests;

// Turns on sepia, logo, filter and frame together, so the run has pictures to copy and, at its
// end, to clear away. The copies are looked for between open() and start(), which pins down when
// they are made.
TEST_F(RenderWindow, RendersEveryJobIntoTheOutputFolderAndRemovesThePictureCopies)
{
    RenderSettings decorated = SmallSettings();
    decorated.cbSepia = true;
    ChooseLogo(tw, decorated);
    const WorkFolders &folders = tw.workspace.folders;
    // Both pictures have to be in place before open(), as the copies already exist when it
    // returns. The texts set below are the file names without ".png".
    TestMedia::MakePng(folders.FilterDir + "testfilter.png");
    TestMedia::MakePng(folders.FrameDir + "testframe.png");
    decorated.cbFilter = 1;
    decorated.cbFilterText = "testfilter";
    decorated.cbFrame = 5;
    decorated.cbFrameText = "testframe";
    const VideoEntry withAudio = MakeEntry(tw, tw.path("in/sound.mp4"), 1);
    // The last argument leaves out the sound track, so this output must come out without audio
    // while the other two have it.
    const VideoEntry silent = MakeEntry(tw, tw.path("in/silent.mov"), 1, false);
    // With two dots in the name, only the last part may give way to the new extension:
    // logo.clip.mkv becomes logo.clip.mp4, not logo.mp4.
    const VideoEntry third = MakeEntry(tw, tw.path("in/logo.clip.mkv"), 1);
    auto form = open({withAudio, silent, third}, decorated);
    ASSERT_EQ(form->LogListView->model()->rowCount(), 3);
    expectOnlyPath(*form, 0, withAudio.Caption);
    EXPECT_TRUE(form->btnStart->isEnabled());
    EXPECT_FALSE(form->btnFinish->isEnabled());
    // The run's copies are made once, before the first job.
    EXPECT_EQ(QDir(folders.TempDir).entryList({"pictures-*"}, QDir::Dirs).size(), 1);

    start(*form);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    // In alphabetical order, not row order, because the whole list is compared with the folder's
    // names further down.
    const QStringList outputs = {"logo.clip.mp4", "silent.mp4", "sound.mp4"};
    for (int row = 0; row < 3; ++row) {
        expectTimes(*form, row);
        // A finished job says so, whatever ffmpeg's last report was.
        EXPECT_EQ(cell(*form, row, colProgress), "100%");
        EXPECT_EQ(form->runner()->Model()->index(row, 0).data(RenderJobModel::PercentRole).toInt(), 100);
    }
    for (const QString &output : outputs) {
        const QString summary = ProbeSummary(outputFolder + "/" + output);
        EXPECT_TRUE(summary.contains("height=240")) << summary.toStdString();
        // Compares two truth values, so it fails both when a sound track is lost and when
        // silent.mp4 gains one.
        EXPECT_EQ(summary.contains("codec_type=audio"), output != "silent.mp4") << summary.toStdString();
    }
    // Nothing else in the output folder, and no copy left in Temp/.
    EXPECT_EQ(FolderNames(outputFolder), outputs);
    EXPECT_TRUE(FolderNames(folders.TempDir).isEmpty())
        << FolderNames(folders.TempDir).join(' ').toStdString();
    EXPECT_EQ(form->runner()->CountInState(RenderRow::State::Succeeded), 3);
    // A finished run can't be started again from the same window; the other button has turned from
    // "Durdur" into "Kapat".
    EXPECT_FALSE(form->btnStart->isEnabled());
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
}

// The folder "gone" is never created, and neither is the source, since the run has to give up
// before it needs either. Afterwards the buttons are as they were before the start, so the user
// can try again.
TEST_F(RenderWindow, MissingOutputFolderRunsNothing)
{
    const VideoEntry entry{tw.path("in/a.mp4")};
    auto form = open({entry}, SmallSettings(), tw.path("gone"));
    start(*form);
    EXPECT_EQ(messages, QStringList{"Çıkış klasörü bulunamadı."});
    expectOnlyPath(*form, 0, entry.Caption);
    EXPECT_TRUE(form->btnStart->isEnabled());
    EXPECT_FALSE(form->btnFinish->isEnabled());
    EXPECT_EQ(form->btnFinish->text(), "Durdur");
}

// The tool check comes before a job touches its source, so in/a.mp4 need not exist. It is made
// anew for every job: three entries give three equal messages and three skipped rows, and the run
// still ends normally with "Kapat".
TEST_F(RenderWindow, ToolFailingItsCheckSkipsEveryJobAndSaysSoEachTime)
{
    tw.workspace.tools.ffmpegDigest = QStringLiteral("00000000000000000000000000000000");
    const VideoEntry entry{tw.path("in/a.mp4")};
    auto form = open({entry, entry, entry});
    start(*form);
    EXPECT_EQ(messages, QStringList(3, "FFMpeg dosya versiyonları uyumsuz!"));
    for (int row = 0; row < 3; ++row)
        expectSkipped(*form, row, entry.Caption);
    EXPECT_TRUE(QDir(outputFolder).isEmpty());
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
}

// The broken source comes first, so the good one behind it also shows that a failure doesn't end
// the run.
TEST_F(RenderWindow, FailedJobKeepsTheEarlierOutputAndShowsWhyWithoutTheBanner)
{
    const QString broken = writeBrokenSource("in/first.mp4");
    const VideoEntry second = MakeEntry(tw, tw.path("in/second.mp4"), 1);
    // The earlier file has the name the failing job would write to; its bytes are compared at the
    // end to show that a failed job leaves it alone.
    writeEarlierOutput("first.mp4");
    auto form = open({VideoEntry{broken}, second});
    start(*form);
    EXPECT_TRUE(messages.isEmpty());
    expectTimes(*form, 0);
    EXPECT_EQ(cell(*form, 0, colProgress), "Hata");
    EXPECT_EQ(cell(*form, 1, colProgress), "100%");

    // selectRow() gives back the text of the details pane for that row. It should hold ffmpeg's
    // own error line but none of the version, configuration and library lines that ffmpeg prints
    // at its start.
    const QString details = selectRow(*form, 0);
    EXPECT_TRUE(details.contains("Invalid data found")) << details.toStdString();
    EXPECT_FALSE(details.contains("ffmpeg version")) << details.toStdString();
    EXPECT_FALSE(details.contains("configuration:")) << details.toStdString();
    EXPECT_FALSE(details.contains("libavutil")) << details.toStdString();
    EXPECT_TRUE(form->edDetails->isReadOnly());
    // Read-only text can still be selected with the mouse, so the user can copy the error.
    EXPECT_TRUE(form->edDetails->textInteractionFlags() & Qt::TextSelectableByMouse);
    // A job that succeeded has nothing to explain, so choosing its row must also clear the text of
    // the row chosen before.
    EXPECT_TRUE(selectRow(*form, 1).isEmpty());

    EXPECT_EQ(FileBytes(outputFolder + "/first.mp4"), earlierBytes);
    EXPECT_EQ(FolderNames(outputFolder), QStringList({"first.mp4", "second.mp4"}));
}

// A source cut in half ends "Eksik" with why in the pane, its output kept beside
// the earlier one; a trim that leaves nothing is refused without running ffmpeg.
TEST_F(RenderWindow, ShortOutputReadsEksikAndAnEmptyTrimIsRefused)
{
    const VideoEntry whole = MakeEntry(tw, tw.path("in/whole.mp4"), 4);
    ASSERT_TRUE(MakeHalfClip(tw.path("in/half.mp4"), 4));
    // The entry comes from probing the cut file itself, so the job starts out with what the
    // damaged file says about itself.
    const VideoEntry cut = ProbeVideoFile(tw.workspace, tw.path("in/half.mp4"));
    // Both jobs get an earlier output to lose, and both files are later compared with the same
    // earlierBytes.
    writeEarlierOutput("half.mp4");
    writeEarlierOutput("whole.mp4");
    auto form = open({cut});
    start(*form);
    EXPECT_EQ(cell(*form, 0, colProgress), "Eksik");
    // Incomplete is a state of its own, apart from failure: the short output is kept, under a free
    // name, so that the good earlier file isn't replaced by it.
    EXPECT_EQ(form->runner()->Row(0).state, RenderRow::State::Incomplete);
    EXPECT_TRUE(selectRow(*form, 0).contains("hasarlı")) << selectRow(*form, 0).toStdString();
    EXPECT_TRUE(selectRow(*form, 0).contains("Çıkış dosyası saklandı: " + outputFolder + "/half (2).mp4"))
        << selectRow(*form, 0).toStdString();
    // The row names the file its output was kept in, not the earlier one.
    EXPECT_EQ(form->runner()->Row(0).outputPath, outputFolder + "/half (2).mp4");
    EXPECT_EQ(form->runner()->Model()->index(0, colFile).data(RenderJobModel::OutputNoteRole).toString(),
              "→ half (2).mp4 (eksik çıktı saklandı)");

    RenderSettings trimmed = SmallSettings();
    // The clip is 4 seconds long, so cutting 4 seconds off its end leaves 4 - 4 = 0 seconds to
    // render.
    trimmed.edTimeEnd = 4;
    // A second window on the same output folder, so the last check of the folder covers both runs.
    auto refused = open({whole}, trimmed);
    start(*refused);
    EXPECT_EQ(cell(*refused, 0, colProgress), "Hata");
    EXPECT_TRUE(selectRow(*refused, 0).contains("videonun tamamını kaplıyor"))
        << selectRow(*refused, 0).toStdString();
    EXPECT_TRUE(messages.isEmpty());
    for (const char *name : {"half.mp4", "whole.mp4"})
        EXPECT_EQ(FileBytes(outputFolder + "/" + name), earlierBytes) << name;
    // There is no "whole (2).mp4": unlike the short output, the refused job leaves nothing to
    // keep.
    EXPECT_EQ(FolderNames(outputFolder), QStringList({"half (2).mp4", "half.mp4", "whole.mp4"}));
}

TEST_F(RenderWindow, StopDuringTheSecondOfFiveJobsKeepsTheEarlierOutput)
{
    // Every job plays at 5 % speed, which makes the 2-second ones long enough
    // to be stopped while they run.
    RenderSettings slow = SmallSettings();
    slow.tbVideoSpeed = 5;
    // At 5 % speed 0.2 seconds become 0.2 / 0.05 = 4 seconds of video and 2 seconds become 40, so
    // the first job is soon over and the second leaves ample time for the click.
    const VideoEntry quick = MakeEntry(tw, tw.path("in/job1.mp4"), 0.2);
    const VideoEntry longer = MakeEntry(tw, tw.path("in/job2.mp4"), 2);
    writeEarlierOutput("job2.mp4");
    auto form = open({quick, longer, longer, longer, longer}, slow);
    bool stopped = false;
    // The handler runs inside start(), while the job is going. It waits for row 1 to have a
    // progress text, so ffmpeg is known to be at work, and the flag keeps later reports from
    // clicking again.
    QObject::connect(form->runner(), &RenderJobRunner::RowChanged, form.get(), [&](int index) {
        if (index == 1 && !stopped && !form->runner()->Row(1).progressText.isEmpty()) {
            stopped = true;
            // The job writes a hidden file of a short name beside its final one.
            EXPECT_TRUE(AnyProcessMentions(outputFolder + "/.kv-"));
            // The row is kept current while the job runs.
            EXPECT_TRUE(cell(*form, 1, colProgress).endsWith('%'));
            EXPECT_FALSE(cell(*form, 1, colElapsed).isEmpty());
            EXPECT_TRUE(cell(*form, 1, colEnd).isEmpty());
            // During the run this button reads "Durdur", so the click asks for a stop and doesn't
            // close the window.
            form->btnFinish->click();
        }
    });
    start(*form);

    // If the job ended before the click, the checks below would be about a run that was never
    // stopped.
    ASSERT_TRUE(stopped);
    expectTimes(*form, 0);
    expectTimes(*form, 1);
    EXPECT_EQ(cell(*form, 1, colProgress), "Durduruldu");
    EXPECT_EQ(form->runner()->Row(1).state, RenderRow::State::Stopped);
    // The stop holds for the whole run and not just the current job: rows 2 to 4 are skipped
    // without being started.
    for (int row = 2; row < 5; ++row)
        expectSkipped(*form, row, longer.Caption);
    // Once start() has returned, no process may still be writing to the folder, or it could change
    // files after the run is reported as over.
    EXPECT_FALSE(AnyProcessMentions(outputFolder));
    EXPECT_EQ(FileBytes(outputFolder + "/job2.mp4"), earlierBytes);
    EXPECT_EQ(FolderNames(outputFolder), QStringList({"job1.mp4", "job2.mp4"}));
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
    EXPECT_FALSE(form->btnStart->isEnabled());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RenderWindow, StopAfterTwoOfSevenShowsTheShareDoneAndYenidenDeneRunsTheRest)
{
    // At 5 % speed every job runs long enough to be stopped; all are equally
    // long, so each is a seventh of the run however the share is weighed.
    RenderSettings slow = SmallSettings();
    slow.tbVideoSpeed = 5;
    QList<VideoEntry> entries;
    for (int job = 1; job <= 7; ++job)
        entries << MakeEntry(tw, tw.path(QStringLiteral("in/job%1.mp4").arg(job)), 1);
    // job3 is row 2, the one that gets stopped. Its earlier file must outlive the stop and then be
    // replaced by the retry.
    writeEarlierOutput("job3.mp4");
    auto form = open(entries, slow);
    // isVisibleTo() tells whether the button would show if the window did, so the test needs no
    // window on the screen.
    EXPECT_FALSE(form->btnRetry->isVisibleTo(form.get()));
    bool stopped = false;
    QObject::connect(form->runner(), &RenderJobRunner::RowChanged, form.get(), [&](int index) {
        if (index == 2 && !stopped && !form->runner()->Row(2).progressText.isEmpty()) {
            stopped = true;
            form->btnFinish->click();
        }
    });
    start(*form);

    ASSERT_TRUE(stopped);
    EXPECT_EQ(cell(*form, 0, colProgress), "100%");
    EXPECT_EQ(cell(*form, 1, colProgress), "100%");
    EXPECT_EQ(cell(*form, 2, colProgress), "Durduruldu");
    for (int row = 3; row < 7; ++row)
        expectSkipped(*form, row, entries.at(row).Caption);
    // Two of seven jobs are done: 28 %, not 100 %.
    EXPECT_EQ(form->windowTitle(), "Video Render (28%)");
    EXPECT_EQ(FileBytes(outputFolder + "/job3.mp4"), earlierBytes);
    EXPECT_TRUE(form->btnRetry->isVisibleTo(form.get()));
    // The stopped row and the four skipped ones, by index. Rows 0 and 1 succeeded and stay out.
    EXPECT_EQ(form->runner()->JobsToRunAgain(), QList<int>({2, 3, 4, 5, 6}));

    // The handler above is still connected and row 2 reports progress again, but stopped is
    // already true, so this run isn't interrupted.
    retry(*form);

    // Rows 0 and 1 are not run again but must keep their "100%" and their times from the first
    // run.
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(cell(*form, row, colProgress), "100%") << "row " << row;
        expectTimes(*form, row);
    }
    EXPECT_EQ(form->windowTitle(), "Video Render (100%)");
    EXPECT_FALSE(form->btnRetry->isVisibleTo(form.get()));
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
    // The button can stay disabled for a moment after a run, so the test waits for it when it
    // isn't enabled yet.
    EXPECT_TRUE(form->btnFinish->isEnabled() ||
                QTest::qWaitFor([&] { return form->btnFinish->isEnabled(); }, 60000));
    // Counts all seven rows, not just the five that the retry ran.
    EXPECT_EQ(form->Summary().done, 7);
    // The same output names as the first run: job3's earlier output is now
    // replaced by the finished job, and nothing else is there.
    EXPECT_NE(FileBytes(outputFolder + "/job3.mp4"), earlierBytes);
    QStringList names;
    for (int job = 1; job <= 7; ++job)
        names << QStringLiteral("job%1.mp4").arg(job);
    EXPECT_EQ(FolderNames(outputFolder), names);
    EXPECT_TRUE(FolderNames(tw.workspace.folders.TempDir).isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_F(RenderWindow, YenidenDeneRunsAFailedJobAgainOnceItsSourceIsMended)
{
    const QString source = writeBrokenSource("in/later.mp4");
    auto form = open({VideoEntry{source}});
    start(*form);
    EXPECT_EQ(cell(*form, 0, colProgress), "Hata");
    EXPECT_TRUE(selectRow(*form, 0).startsWith("Kaynak dosyanın biçimi tanınmadı"))
        << selectRow(*form, 0).toStdString();
    ASSERT_TRUE(form->btnRetry->isVisibleTo(form.get()));

    // The user puts the right file in place and tries again.
    QFile::remove(source);
    // The new clip goes to the path the row already has, as the retry takes the row as it stands
    // and picks no new source.
    ASSERT_TRUE(TestMedia::MakeClip(source, 0.5, true, "160x120"));
    retry(*form);
    EXPECT_EQ(cell(*form, 0, colProgress), "100%");
    // The reason for the first failure has to go once the job succeeds.
    EXPECT_TRUE(selectRow(*form, 0).isEmpty());
    EXPECT_FALSE(form->btnRetry->isVisibleTo(form.get()));
    EXPECT_TRUE(ProbeSummary(outputFolder + "/later.mp4").contains("codec_type=video"));
}

// Only one of the two sources has sound, so the audio track tells which result came from which
// source.
TEST_F(RenderWindow, SourcesSharingABaseNameKeepBothResults)
{
    const VideoEntry a = MakeEntry(tw, tw.path("in/a/clip.mp4"), 1);
    const VideoEntry b = MakeEntry(tw, tw.path("in/b/clip.mov"), 1, false);
    // A file left by an earlier run is replaced.
    writeEarlierOutput("clip.mkv");
    RenderSettings settings = SmallSettings();
    settings.cbExtension = "mkv";
    auto form = open({a, b}, settings);
    start(*form);
    EXPECT_EQ(form->runner()->Row(0).outputPath, outputFolder + "/clip.mkv");
    // The number comes from row 0 having taken clip.mkv in this same run. The file from an earlier
    // run doesn't count as taken, or row 0 would have been numbered too.
    EXPECT_EQ(form->runner()->Row(1).outputPath, outputFolder + "/clip (2).mkv");
    EXPECT_TRUE(ProbeSummary(outputFolder + "/clip.mkv").contains("codec_type=audio"));
    const QString second = ProbeSummary(outputFolder + "/clip (2).mkv");
    EXPECT_TRUE(second.contains("codec_type=video"));
    EXPECT_FALSE(second.contains("codec_type=audio"));
}

TEST_F(RenderWindow, SourcesAreNeverWrittenHoweverTheFolderIsNamed)
{
    // b.avi renders to b.mp4, which is the second source; b.mp4 itself would
    // render onto itself.
    const VideoEntry first = MakeEntry(tw, tw.path("in/b.avi"), 0.5);
    const VideoEntry second = MakeEntry(tw, tw.path("in/b.mp4"), 0.5);
    const QByteArray firstBytes = FileBytes(first.Caption);
    const QByteArray secondBytes = FileBytes(second.Caption);
    // Two empty reads would compare equal, so the checks below mean something only if there are
    // bytes to begin with.
    ASSERT_FALSE(firstBytes.isEmpty());
    ASSERT_TRUE(QFile::link(tw.path("in"), tw.path("link")));
    // Three spellings of the sources' own folder: with a slash at the end, through a link, and
    // both. Comparing the paths as text would not show that they lead to the sources.
    for (const QString &folder : {tw.path("in/"), tw.path("link"), tw.path("link/")}) {
        auto form = open({first, second}, SmallSettings(), folder);
        start(*form);
        // cleanPath() drops the slash at the end but doesn't follow links, so the expected path
        // still goes through "link".
        const QString cleanFolder = QDir::cleanPath(folder);
        EXPECT_EQ(form->runner()->Row(0).outputPath, cleanFolder + "/b (2).mp4") << folder.toStdString();
        EXPECT_EQ(form->runner()->Row(1).outputPath, cleanFolder + "/b (3).mp4") << folder.toStdString();
        EXPECT_EQ(form->runner()->CountInState(RenderRow::State::Succeeded), 2);
        EXPECT_EQ(FileBytes(first.Caption), firstBytes);
        EXPECT_EQ(FileBytes(second.Caption), secondBytes);
        // Read through "in" even when the run wrote through the link, which shows that both are
        // one folder.
        EXPECT_TRUE(ProbeSummary(tw.path("in/b (3).mp4")).contains("codec_type=video"));
        // Each round starts with just the two sources in the folder, and the last check relies on
        // that too.
        QFile::remove(tw.path("in/b (2).mp4"));
        QFile::remove(tw.path("in/b (3).mp4"));
    }
    EXPECT_EQ(FolderNames(tw.path("in")), QStringList({"b.avi", "b.mp4"}));
}

TEST_F(RenderWindow, AudioTheContainerCannotTakeIsEncoded)
{
    struct Case
    {
        QString source, audioEncoder, extension, codec;
    };
    // The codec depends on the container and not on the source: the same Opus sound becomes mp3 in
    // avi but aac in flv.
    const Case cases[] = {
        {"pcm.avi", "pcm_s16le", "mp4", "aac"},
        {"opus.mkv", "libopus", "avi", "mp3"},
        {"opus2.mkv", "libopus", "flv", "aac"},
    };
    for (const Case &c : cases) {
        const VideoEntry entry = MakeEntryWithAudio(tw, tw.path("in/" + c.source), 0.5, c.audioEncoder);
        // value(0) gives an empty string for an empty list too, so this catches a clip made
        // without sound as well as an unnamed codec.
        ASSERT_FALSE(entry.AudioCodecs().value(0).isEmpty()) << c.source.toStdString();
        RenderSettings settings = SmallSettings();
        settings.cbExtension = c.extension;
        auto form = open({entry}, settings);
        start(*form);
        EXPECT_EQ(cell(*form, 0, colProgress), "100%") << selectRow(*form, 0).toStdString();
        const QString summary = ProbeSummary(form->runner()->Row(0).outputPath);
        EXPECT_TRUE(summary.contains("codec_type=audio")) << summary.toStdString();
        EXPECT_TRUE(summary.contains("codec_name=" + c.codec)) << summary.toStdString();
    }
}

TEST_F(RenderWindow, KapatClosesAndMinimisingMinimisesTheMainWindow)
{
    // With no entries the run is over at once, which brings up "Kapat" without rendering anything.
    auto form = open({});
    mainWindow.show();
    form->show();
    form->showMinimized();
    EXPECT_TRUE(mainWindow.isMinimized());
    form->showNormal();
    start(*form);
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
    // click() does nothing on a disabled button, so the test waits for it to be enabled first.
    QTRY_VERIFY_WITH_TIMEOUT(form->btnFinish->isEnabled(), 60000);
    form->btnFinish->click();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(RenderWindow, DurdurClickArrivingAsTheLastJobEndsLeavesTheWindowOpen)
{
    const VideoEntry entry = MakeEntry(tw, tw.path("in/a.mp4"), 0.5);
    auto form = open({entry});
    form->show();
    bool clickSent = false;
    QObject::connect(form->runner(), &RenderJobRunner::RowChanged, form.get(), [&](int index) {
        if (index != 0 || clickSent || form->runner()->Row(0).state != RenderRow::State::Succeeded)
            return;
        // The user aimed at "Durdur"; the click is handled once the run is over.
        clickSent = true;
        // A zero timer makes the click from the event loop; made right here it would arrive while
        // the runner is still reporting the row.
        QTimer::singleShot(0, form.get(), [&] { QTest::mouseClick(form->btnFinish, Qt::LeftButton); });
    });
    start(*form);
    // Delivers the click if start() hasn't done so already.
    QCoreApplication::processEvents();
    ASSERT_TRUE(clickSent);
    // The button already reads "Kapat", so the late click would close the window if it counted. It
    // must not turn the finished row into a stopped one either.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->btnFinish->text(), "Kapat");
    EXPECT_EQ(form->runner()->Row(0).state, RenderRow::State::Succeeded);
    // A deliberate click a moment later closes it.
    QTRY_VERIFY_WITH_TIMEOUT(form->btnFinish->isEnabled(), 60000);
    QTest::mouseClick(form->btnFinish, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(RenderWindow, EscapeAndTheCloseBoxDoNothingWhileRunning)
{
    const VideoEntry entry = MakeEntry(tw, tw.path("in/a.mp4"), 0.5);
    auto form = open({entry, entry});
    form->show();
    bool stillShown = false;
    QObject::connect(form->runner(), &RenderJobRunner::JobEntered, form.get(), [&](int index) {
        if (index != 0)
            return;
        QTest::keyClick(form.get(), Qt::Key_Escape);
        form->close();
        // Noted during the run, because a look at the window afterwards couldn't tell what the two
        // attempts did at the time.
        stillShown = form->isVisible();
    });
    start(*form);
    EXPECT_TRUE(stillShown);
    // Both jobs ran, and the window stays open with its results.
    EXPECT_EQ(form->runner()->CountInState(RenderRow::State::Succeeded), 2);
    // A close that was put off until after the run would be carried out here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RenderWindow, ErrorDuringTheLoopIsReportedAndTheCloseBoxStillWorks)
{
    auto form = open({VideoEntry{tw.path("in/a.mp4")}, VideoEntry{tw.path("in/b.mp4")}});
    // An exception ends the loop at the first job, so two entries give one message, unlike a check
    // that merely fails, which is reported for each job.
    form->checkFile = [](const QString &) -> bool { throw KalvestaError("ffmpeg açılamadı"); };
    form->PrepareForm();
    form->show();
    start(*form);
    EXPECT_EQ(messages, QStringList{"ffmpeg açılamadı"});
    // The buttons keep their running state.
    EXPECT_FALSE(form->btnStart->isEnabled());
    EXPECT_EQ(form->btnFinish->text(), "Durdur");
    // The window closes though its button still reads "Durdur", so the button's text is not what
    // holds it open during a run.
    form->close();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(RenderWindow, OverviewLineTitleAndFolderButtonShowTheWholeRun)
{
    const QString broken = writeBrokenSource("in/first.mp4");
    const VideoEntry good = MakeEntry(tw, tw.path("in/second.mp4"), 1);
    auto form = open({VideoEntry{broken}, good});
    int alerts = 0;
    form->alert = [&](QWidget *) { ++alerts; };
    // Before the start the line has counts only; the elapsed time joins it once there is a run to
    // measure.
    EXPECT_EQ(form->lblOverview->text(), "Tamamlanan: 0 / 2     Hatalı: 0     Kalan: 2");
    EXPECT_EQ(form->windowTitle(), "Video Render");
    EXPECT_FALSE(form->btnOpenFolder->isVisibleTo(form.get()));

    start(*form);

    const QString line = form->lblOverview->text();
    // Only the beginning is compared, since the elapsed time differs from run to run.
    EXPECT_TRUE(line.startsWith("Tamamlanan: 1 / 2     Hatalı: 1     Kalan: 0     Geçen süre: "))
        << line.toStdString();
    EXPECT_FALSE(line.contains("Tahmini")) << "nothing is left to estimate";
    // The failed job counts as dealt with, so the title reaches 100 % with one success out of two.
    EXPECT_EQ(form->windowTitle(), "Video Render (100%)");
    EXPECT_TRUE(form->btnOpenFolder->isVisibleTo(form.get()));
    EXPECT_EQ(alerts, 0) << "a short run ends without a notice";
    EXPECT_TRUE(messages.isEmpty());

    // The Unix command "false" fails at once whatever it is given, standing for a file manager
    // that won't open; "true" below stands for one that does.
    form->OutputFolderOpener->program = "false";
    form->btnOpenFolder->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 60000));
    // With the path, to be copied into a file manager by hand.
    EXPECT_EQ(messages, QStringList{FolderOpener::NoAnswerText(outputFolder)});
    messages.clear();
    form->OutputFolderOpener->program = "true";
    form->btnOpenFolder->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->OutputFolderOpener->IsOpening(); }, 60000));
    // One more turn of the event loop, so that a message still on its way would be seen.
    QTest::qWait(0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RenderWindow, ARunLongerThanTheAlertTimeEndingInTheBackgroundAlertsOnce)
{
    const VideoEntry clip = MakeEntry(tw, tw.path("in/clip.mp4"), 1);
    auto form = open({clip});
    int alerts = 0;
    form->alert = [&](QWidget *window) {
        EXPECT_EQ(window, form.get());
        ++alerts;
    };
    QStringList notices;
    form->notify = [&](const QString &text) { notices << text; };
    form->alertAfterMs = 0; // every run counts as long here
    // The alert is meant for a window in the background; with the form active the counts below
    // would prove nothing.
    ASSERT_FALSE(form->isActiveWindow());
    start(*form);
    EXPECT_EQ(alerts, 1);
    // Only the end states the run has are named after the count.
    EXPECT_EQ(notices, QStringList{"1 video işlendi"});
    EXPECT_EQ(form->Summary().done, 1);
}
