/*
 * Drives the main window's render action through a real TMainForm and looks at what it hands on,
 * without a render window on screen. The fixture puts its own function in place of the one that
 * shows the render form and copies the form's jobs there; with runJobs set it also starts them and
 * waits, so that the written files can be probed. Message boxes are answered by a responder that
 * records their texts. Tests fill the video list and the settings first, then trigger the action,
 * and some replace the summary question or the free space reading as well.
 */
#include "render/RenderStart.h"
#include "app/TMainForm.h"
#include "base/MsgDlg.h"
#include "encoding/ui/RenderSettingsPages.h"
#include "render/JobPlan.h"
#include "render/TRunCheckForm.h"
#include "render/TVideoRenderForm.h"
#include "tests/render/RenderTestKit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace RenderTestKit;

namespace {

// "Başlat" on the main window, on the offscreen platform.
class RenderStartAction : public ::testing::Test
{
protected:
    // Both hooks must be in place before a test triggers the action: the responder answers message
    // boxes that would otherwise wait for a user, and showRenderForm stands in for the window.
    void SetUp() override
    {
        // The text is kept before the answer is given, so a test that expects no question can
        // check that messages is empty.
        SetMsgDlgResponder([this](TMsgDlgType, const QString &text) {
            messages << text;
            return int(mrYes);
        });
        form = std::make_unique<TMainForm>(tw.workspace);
        form->SetupTools();
        // The jobs and their count are copied out because the form does not outlive this call.
        // With runJobs false nothing is encoded and only the planned commands can be checked; with
        // it true the wait lasts up to 300000 ms, five minutes.
        form->Render->showRenderForm = [this](TVideoRenderForm &renderForm) {
            ++shown;
            jobs = renderForm.Batch.Jobs();
            jobsAtOnce = renderForm.parallelJobs;
            if (runJobs) {
                renderForm.btnStart->click();
                // The window is gone once this returns: its run ends first.
                EXPECT_TRUE(QTest::qWaitFor([&] { return !renderForm.runner()->IsRunning(); }, 300000));
            }
        };
    }
    // The form goes first, while the responder can still answer whatever its destruction might
    // ask. The responder is then cleared because it captures this fixture, which is destroyed
    // after the test.
    void TearDown() override
    {
        form.reset();
        SetMsgDlgResponder({});
    }

    // Declared before the form, which is built on its workspace, so it is also destroyed after it.
    TestWorkspace tw;
    std::unique_ptr<TMainForm> form;
    QStringList messages;
    // Counts calls of showRenderForm. Tests that trigger the action in a loop set it back to 0
    // themselves where they compare it per round.
    int shown = 0;
    bool runJobs = false;
    // The jobs of the latest render form; a later trigger that opens none leaves the old ones
    // here, so shown tells whether they are fresh.
    QList<RenderJob> jobs;
    int jobsAtOnce = 0;
};

} // namespace

TEST_F(RenderStartAction, RendersEveryEntryCheckedOrNotInListOrder)
{
    VideoEntry first = MakeEntry(tw, tw.path("in/first.mp4"), 1);
    VideoEntry second = MakeEntry(tw, tw.path("in/second.mkv"), 1, false);
    // Only the middle entry is marked here, so a run that followed the check marks would not give
    // all three jobs in list order.
    second.Checked = true;
    VideoEntry third = MakeEntry(tw, tw.path("in/third.avi"), 1);
    for (const VideoEntry &entry : {first, second, third})
        form->VideoList->Videos().Append(entry);
    const QString output = tw.path("out");
    QDir().mkpath(output);
    form->edOutputFolder->setText(output);
    // Index 2 is the item "2", and the render form must receive that same number.
    form->SettingsPages->cbParallelJobs->setCurrentIndex(2);
    runJobs = true;

    form->actRender->trigger();

    // Asserted rather than expected: without a render form the job list would be empty and the
    // indexing below would be out of range.
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(jobsAtOnce, 2) << "as \"Aynı Anda\" says";
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(jobs[0].sourcePath, first.Caption);
    EXPECT_EQ(jobs[1].sourcePath, second.Caption);
    EXPECT_EQ(jobs[2].sourcePath, third.Caption);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    for (const QString name : {"first.mp4", "second.mp4", "third.mp4"})
        EXPECT_TRUE(ProbeSummary(output + "/" + name).contains("height=720")) << name.toStdString();
}

// "Aynı Anda" starts at "Otomatik", which the window hands on as the job
// plan's count; a count chosen is handed on as it is. Several jobs at once
// give each job's command its share of the cores.
TEST_F(RenderStartAction, ParallelJobsGoThroughTheJobPlan)
{
    // A copy of the listed entries, since the expected plan is worked out from the same ones the
    // window gets.
    QList<VideoEntry> entries;
    for (const QString name : {"a.mp4", "b.mp4", "c.mp4"}) {
        entries << MakeEntry(tw, tw.path("in/" + name), 0.5);
        form->VideoList->Videos().Append(entries.last());
    }
    form->edOutputFolder->setText(tw.path("in"));
    QComboBox *parallel = form->SettingsPages->cbParallelJobs;
    EXPECT_EQ(parallel->itemText(0), QStringLiteral("Otomatik"));
    EXPECT_EQ(parallel->itemText(2), QStringLiteral("2"));
    EXPECT_EQ(parallel->currentIndex(), kAutomaticJobs);
    for (const int chosen : {kAutomaticJobs, 2}) {
        parallel->setCurrentIndex(chosen);
        form->actRender->trigger();
        // The automatic count depends on the machine, so the expectation comes from the planner
        // itself instead of a fixed number. Default settings fit because the test changes nothing
        // but the job count and the folder.
        const JobPlan plan = PlanRunJobs(chosen, entries, RenderSettings{});
        EXPECT_EQ(jobsAtOnce, plan.jobs) << chosen;
        ASSERT_EQ(jobs.size(), 3);
        // Makes sure that the comparison below is tried at least once with a share that must
        // appear in the command; the automatic plan may give 0.
        if (chosen == 2)
            EXPECT_GE(plan.threadsPerJob, 1);
        const QStringList share = {"-threads", QString::number(plan.threadsPerJob), "-i"};
        // Checks both directions: with a share of 4 the arguments must begin "-threads 4 -i", and
        // with a share of 0 they must not begin with "-threads 0 -i".
        EXPECT_EQ(jobs[0].arguments.mid(0, 3) == share, plan.threadsPerJob > 0)
            << jobs[0].arguments.join(' ').toStdString();
    }
}

// The plan counts the jobs the checks keep: "Sorunsuzları Başlat" with one
// entry left of three gives that job every core, as a run of it alone would.
TEST_F(RenderStartAction, EntriesLeftOutLeaveTheirCoresToTheJobsKept)
{
    const VideoEntry good = MakeEntry(tw, tw.path("in/good.mp4"), 0.5);
    for (const QString name : {"broken.mp4", "other.mp4"}) {
        // No file is made for these two; the readable flag alone is what gets them left out.
        VideoEntry unreadable{tw.path("in/" + name)};
        unreadable.readable = false;
        form->VideoList->Videos().Append(unreadable);
    }
    form->VideoList->Videos().Append(good);
    form->edOutputFolder->setText(tw.path("in"));
    int asked = 0;
    // Answers in place of the summary window, so the run goes on with the entries that passed.
    form->Render->askRunCheck = [&](const QList<RenderJob> &, const RunFindings &,
                                    const RenderStart::RunEstimator &) {
        ++asked;
        return std::optional(ExistingChoice::Overwrite);
    };
    // Asking for 3 must still end at one job, because two of the three entries drop out before the
    // count is planned.
    for (const int chosen : {kAutomaticJobs, 3}) {
        form->SettingsPages->cbParallelJobs->setCurrentIndex(chosen);
        form->actRender->trigger();
        EXPECT_EQ(jobsAtOnce, 1) << chosen;
        ASSERT_EQ(jobs.size(), 1) << chosen;
        EXPECT_EQ(jobs[0].sourcePath, good.Caption);
        EXPECT_FALSE(jobs[0].arguments.contains("-threads")) << jobs[0].arguments.join(' ').toStdString();
    }
    // One question for each of the two rounds; leaving entries out is never done silently.
    EXPECT_EQ(asked, 2);
}

// The folder is checked only when there is something to render: a missing folder is reported and
// gets the focus, while an empty list ends the action before that check.
TEST_F(RenderStartAction, RefusesWithoutOutputFolderAndIgnoresAnEmptyList)
{
    form->VideoList->Videos().Append(VideoEntry{tw.path("in/a.mp4")});
    // A text of blanks and a tab counts as no folder, just like an empty one.
    for (const QString &folder : {QString(), QStringLiteral("  \t ")}) {
        messages.clear();
        form->edOutputFolder->setText(folder);
        // Puts the focus elsewhere first, so that finding it on the folder field afterwards proves
        // the action moved it.
        form->VideoList->setFocus();
        form->actRender->trigger();
        // The message says what to do: which button, or that a path can be typed.
        EXPECT_EQ(messages, QStringList{"Çıkış klasörü seçilmemiş: «Klasör Seç» ile bir klasör seçin ya da "
                                        "yolunu yazın."});
        EXPECT_EQ(form->focusWidget(), form->edOutputFolder);
    }
    // An empty list: nothing at all, not even the folder message.
    form->VideoList->Videos().Clear();
    // Drops the message of the last round. The folder field still holds only blanks, so any folder
    // check would show up here.
    messages.clear();
    form->actRender->trigger();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(shown, 0);
}

namespace {

// One way to answer the summary, with everything expected after it.
struct SummaryChoice
{
    const char *name;
    // Pointers to members, because the summary form is created anew inside each question and its
    // buttons do not exist yet when the table is built.
    QRadioButton *TRunCheckForm::*existing;
    QPushButton *TRunCheckForm::*button;
    QStringList outputs;   // the output folder afterwards
    QByteArray takenAfter; // "taken.mp4" afterwards; empty: a new video
    // False only for the cancelled case, where the action must stop before the render form.
    bool renderWindow;
    QStringList estimated; // the outputs the summary's estimate lists once the choice is made
};

} // namespace

// A run with a trim that leaves nothing of one clip, an unreadable entry and
// two outputs that exist (one read-only) shows one summary; each choice does
// what it says, and the read-only output is never replaced.
TEST_F(RenderStartAction, ChecksShowOneSummaryAndEachChoiceDoesWhatItSays)
{
    // With the trim start of 2 s set below, the 3 s clips keep 3 - 2 = 1 s, while the 1 s clip has
    // nothing left and becomes a finding.
    const VideoEntry good = MakeEntry(tw, tw.path("in/good.mp4"), 3);
    const VideoEntry shorter = MakeEntry(tw, tw.path("in/short.mp4"), 1);
    VideoEntry unreadable{tw.path("in/broken.mp4")};
    unreadable.readable = false;
    const VideoEntry taken = MakeEntry(tw, tw.path("in/taken.mp4"), 3);
    const VideoEntry locked = MakeEntry(tw, tw.path("in/locked.mp4"), 3);
    for (const VideoEntry &entry : {good, shorter, unreadable, taken, locked})
        form->VideoList->Videos().Append(entry);
    const QString output = tw.path("out");
    form->edOutputFolder->setText(output);
    form->SettingsPages->cbRenderScale->setCurrentIndex(6);
    form->SettingsPages->edTimeStart->setValue(2);
    runJobs = true;

    using F = TRunCheckForm;
    // The read-only name gets a number under both overwrite and rename, and is skipped under skip.
    // The cancelled case still expects a full estimate, since that is read before the button is
    // pressed.
    const SummaryChoice choices[] = {
        {"Üzerine Yaz",
         &F::rbOverwrite,
         &F::btnGo,
         {"good.mp4", "locked (2).mp4", "locked.mp4", "taken.mp4"},
         {},
         true,
         {"good.mp4", "taken.mp4", "locked (2).mp4"}},
        {"Yeni Ad Ver",
         &F::rbRename,
         &F::btnGo,
         {"good.mp4", "locked (2).mp4", "locked.mp4", "taken (2).mp4", "taken.mp4"},
         "earlier",
         true,
         {"good.mp4", "taken (2).mp4", "locked (2).mp4"}},
        {"Atla",
         &F::rbSkip,
         &F::btnGo,
         {"good.mp4", "locked.mp4", "taken.mp4"},
         "earlier",
         true,
         {"good.mp4"}},
        {"İptal",
         &F::rbOverwrite,
         &F::btnCancel,
         {"locked.mp4", "taken.mp4"},
         "earlier",
         false,
         {"good.mp4", "taken.mp4", "locked (2).mp4"}},
    };
    for (const SummaryChoice &c : choices) {
        // Each choice starts from the same two earlier outputs; files written for the previous
        // choice would otherwise count as taken names.
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        for (const QString name : {"taken.mp4", "locked.mp4"}) {
            QFile file(output + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier");
        }
        // Done after the content is written and the file closed, as it could not be opened for
        // writing any more.
        ASSERT_TRUE(QFile::setPermissions(output + "/locked.mp4", QFile::ReadOwner | QFile::ReadUser));
        shown = 0;
        int asked = 0;
        QStringList rows;
        QStringList estimated;
        QStringList sizes;
        QString goCaption;
        // Set anew for each choice because it captures that round's variables. It fills a real
        // summary form without showing it, clicks as a user would and returns the form's decision.
        form->Render->askRunCheck = [&](const QList<RenderJob> &jobs, const RunFindings &findings,
                                        const RenderStart::RunEstimator &estimate) {
            ++asked;
            TRunCheckForm summary(form.get());
            summary.Jobs = jobs;
            summary.Findings = findings;
            summary.Estimate = estimate;
            summary.PrepareForm();
            // Read before any click, so these are the findings as the summary first presents them.
            for (int row = 0; row < summary.lvFindings->topLevelItemCount(); ++row)
                rows << summary.lvFindings->topLevelItem(row)->text(0);
            goCaption = summary.btnGo->text();
            EXPECT_FALSE(summary.gbExisting->isHidden());
            EXPECT_FALSE(summary.lblReadOnly->isHidden());
            (summary.*c.existing)->click();
            // The estimate names the outputs as the choice made names them.
            for (int row = 0; row < summary.lvEstimate->topLevelItemCount(); ++row) {
                estimated << summary.lvEstimate->topLevelItem(row)->text(0);
                sizes << summary.lvEstimate->topLevelItem(row)->text(2);
            }
            (summary.*c.button)->click();
            return summary.Decision();
        };

        form->actRender->trigger();

        EXPECT_EQ(asked, 1) << c.name;
        // The findings follow the list order, and the good clip is not among them.
        EXPECT_EQ(rows, (QStringList{"short.mp4", "broken.mp4", "taken.mp4", "locked.mp4"})) << c.name;
        EXPECT_EQ(goCaption, "Sorunsuzları Başlat") << c.name;
        EXPECT_EQ(estimated, c.estimated) << c.name;
        // The size column must hold a figure for every output estimated; "bilinmiyor" stands for
        // an unknown one.
        EXPECT_FALSE(sizes.contains("bilinmiyor")) << c.name;
        EXPECT_EQ(shown, c.renderWindow ? 1 : 0) << c.name;
        QStringList names = FolderNames(output);
        names.sort();
        EXPECT_EQ(names, c.outputs) << c.name;
        // Holds for all four choices: the earlier bytes are still there even when overwriting was
        // chosen.
        EXPECT_EQ(FileBytes(output + "/locked.mp4"), "earlier") << c.name;
        if (c.takenAfter.isEmpty()) {
            EXPECT_TRUE(ProbeSummary(output + "/taken.mp4").contains("height=240")) << c.name;
        } else {
            EXPECT_EQ(FileBytes(output + "/taken.mp4"), c.takenAfter) << c.name;
        }
        // Only newly rendered files are probed, each about 1 s long after the trim. The
        // placeholders hold plain text and have no duration: locked.mp4 in every case, taken.mp4
        // unless it was overwritten.
        for (const QString &made : c.outputs) {
            if (made != "locked.mp4" && (made != "taken.mp4" || c.takenAfter.isEmpty())) {
                EXPECT_NEAR(ProbeSeconds(output + "/" + made), 1, 0.5) << c.name << made.toStdString();
            }
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// Nothing found: the run starts at once. Only a taken name: the summary
// window opens once, modally, offering "Başlat" instead of "Sorunsuzları Başlat"; skipping
// the one taken name leaves nothing to run, which is said instead of opening
// an empty render window.
TEST_F(RenderStartAction, SummaryOnlyWhenSomethingWasFound)
{
    const VideoEntry only = MakeEntry(tw, tw.path("in/only.mp4"), 1);
    form->VideoList->Videos().Append(only);
    const QString output = tw.path("out");
    QDir().mkpath(output);
    form->edOutputFolder->setText(output);
    // Nothing is taken yet, so the render form opens directly. As runJobs is false, this writes no
    // only.mp4, and the name stays free until the next step creates it.
    form->actRender->trigger();
    EXPECT_EQ(shown, 1);

    // An empty file is enough to take the name; the temporary QFile closes it at the end of the
    // statement.
    QFile(output + "/only.mp4").open(QIODevice::WriteOnly);
    int opened = 0;
    QString goCaption;
    bool problemsHidden = false;
    // The real summary blocks trigger() in its own event loop, so a timer has to play the user
    // from inside it. It looks every 20 ms and does nothing until the window is active and
    // visible.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *summary = qobject_cast<TRunCheckForm *>(QApplication::activeModalWidget());
        if (!summary || !summary->isVisible())
            return;
        ++opened;
        goCaption = summary->btnGo->text();
        problemsHidden = summary->lblProblems->isHidden();
        summary->rbSkip->click();
        summary->btnGo->click();
    });
    user.start(20);
    form->actRender->trigger();
    user.stop();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(goCaption, QStringLiteral("Başlat"));
    EXPECT_TRUE(problemsHidden);
    // Still 1 from the first run: the second ended with the message and opened no render form.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("İşlenecek video kalmadı.")});
}

// A run whose estimate exceeds the room left in the output folder asks
// before the render window opens: "Hayır" starts nothing, "Evet" goes on; a
// run that fits is asked nothing.
TEST_F(RenderStartAction, ARunThatWouldNotFitAsksFirst)
{
    form->VideoList->Videos().Append(MakeEntry(tw, tw.path("in/a.mp4"), 2));
    const QString output = tw.path("out");
    QDir().mkpath(output);
    form->edOutputFolder->setText(output);
    QStringList asked;
    // Pretends that 1000 bytes are free, which the question shows as 1000 / 1024 = 0.98 KB, and
    // records the folder asked about.
    form->Render->freeBytes = [&](const QString &folder) {
        asked << folder;
        return qint64(1000);
    };
    for (const int answer : {int(mrNo), int(mrYes)}) {
        QList<TMsgDlgType> types;
        messages.clear();
        shown = 0;
        // Replaces the fixture's responder, which always says yes and does not keep the dialog
        // type.
        SetMsgDlgResponder([&](TMsgDlgType type, const QString &text) {
            types << type;
            messages << text;
            return answer;
        });
        form->actRender->trigger();
        // Exactly one question is expected in either round; the assertion also guards the indexing
        // that follows.
        ASSERT_EQ(messages.size(), 1) << answer;
        EXPECT_EQ(types, QList<TMsgDlgType>{mtConfirmation});
        EXPECT_TRUE(messages[0].startsWith("Tahmini toplam boyut (")) << messages[0].toStdString();
        EXPECT_TRUE(
            messages[0].endsWith(") çıktı klasöründeki boş alandan (0.98 KB) büyük. Yine de başlatılsın mı?"))
            << messages[0].toStdString();
        EXPECT_EQ(shown, answer == mrYes ? 1 : 0);
    }
    // value(0) gives an empty string if the free space was never asked for, so the test fails
    // instead of reading past the end.
    EXPECT_EQ(asked.value(0), output);
    // 2 to the power 40 bytes, one tebibyte, is far more than a two second clip needs, so no
    // question may come.
    form->Render->freeBytes = [](const QString &) { return qint64(1) << 40; };
    messages.clear();
    shown = 0;
    form->actRender->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_EQ(shown, 1);
}

// A text typed into an editable combo that the settings reader would refuse
// in a file is marked as it is typed, and "Başlat" and "Önizleme" run
// nothing with it: they say why and put the focus on it.
TEST_F(RenderStartAction, ATypedValueTheReaderRefusesStartsNothing)
{
    form->VideoList->Videos().Append(MakeEntry(tw, tw.path("in/a.mp4"), 1));
    const QString output = tw.path("out");
    QDir().mkpath(output);
    form->edOutputFolder->setText(output);
    RenderSettingsPages *pages = form->SettingsPages;
    // A disabled combo would take neither the typed keys nor the focus this test checks for.
    pages->cbLogoScale->setEnabled(true);
    // The bitrate cases are a text that is no whole number and one below the range of 1 to 200000.
    // The logo cases show that a capital X is not accepted as the separator and that a width of 0
    // is refused.
    const struct
    {
        QComboBox *combo;
        const char *typed;
        const char *reason;
    } cases[] = {
        {pages->cbBitrate, "5M", "1 ile 200000 arasında bir tam sayı bekleniyor"},
        {pages->cbBitrate, "-5000", "1 ile 200000 arasında bir tam sayı bekleniyor"},
        {pages->cbLogoScale, "120X80", "GENİŞLİKxYÜKSEKLİK biçiminde"},
        {pages->cbLogoScale, "0x50", "GENİŞLİKxYÜKSEKLİK biçiminde"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        const QString reason = QString::fromUtf8(c.reason);
        // Selecting everything makes the typed text replace the current one instead of being added
        // to it.
        c.combo->lineEdit()->selectAll();
        QTest::keyClicks(c.combo->lineEdit(), typed);
        EXPECT_TRUE(c.combo->lineEdit()->toolTip().startsWith(reason))
            << c.combo->lineEdit()->toolTip().toStdString();
        for (QAction *action : {form->actRender, form->actRenderPreview}) {
            messages.clear();
            // Moves the focus away before each action, so that each has to bring it back to the
            // refused combo by itself.
            form->VideoList->setFocus();
            action->trigger();
            ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
            EXPECT_TRUE(messages[0].contains(u'"' + typed + u'"') && messages[0].contains(reason))
                << messages[0].toStdString();
            EXPECT_EQ(form->focusWidget(), c.combo);
            EXPECT_EQ(shown, 0);
            EXPECT_FALSE(form->Render->Preview.IsPlaying());
        }
        // Also returns the combo to a valid value, so the next case is refused for its own text
        // and not for a leftover one.
        c.combo->setCurrentIndex(0); // an item offered is always taken
        EXPECT_TRUE(c.combo->lineEdit()->toolTip().isEmpty());
    }
    // Neither action left a file behind in any of the cases.
    EXPECT_TRUE(QDir(output).isEmpty());
}
