/*
 * Runs the thumbnail picker on short generated clips, from reading the duration to grabbing a
 * frame and saving it. Preparing the form leads to a duration signal, which sets the slider's
 * range and a random second; a slider move arms a delay timer, and the grab that follows reports
 * its position and success in a second signal. The tests wait for these signals instead of
 * sleeping, so a spy has to exist before events can deliver its signal. The suite shares one work
 * area and one 2.6-second clip, while some tests make their own area to replace or leave out the
 * probe.
 */
#include "base/MsgDlg.h"
#include "render/TThumbnailForm.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int grabWaitMs = 120000; // only a limit for a hung ffmpeg, never a measure

class ThumbnailForm : public ::testing::Test
{
protected:
    // Runs once before the suite's first test; the tests share this clip and must leave it
    // unchanged.
    static void SetUpTestSuite()
    {
        area = std::make_unique<TestWorkspace>();
        clip = area->path("clip.mp4");
        ASSERT_TRUE(TestMedia::MakeClip(clip, 2.6, false, "160x120"));
    }
    static void TearDownTestSuite() { area.reset(); }

    // A prepared picker on the clip whose first (random) grab has finished.
    std::unique_ptr<TThumbnailForm> openPicker()
    {
        auto form = std::make_unique<TThumbnailForm>(area->workspace);
        // Set before preparing, because the random second is drawn as soon as the duration is
        // there. The form gets only a pointer, so the generator must outlive it.
        form->randomGenerator = &generator;
        form->FileName = clip;
        prepare(*form);
        // An active delay timer means the grab has not started, so a spy made now cannot miss its
        // signal. The temporary spy lives until the end of the statement, wait included.
        if (form->tmrGrabDelay->isActive())
            QSignalSpy(form.get(), &TThumbnailForm::FrameGrabbed).wait(grabWaitMs);
        return form;
    }

    // Prepares the picker and waits for its duration probe; false when no
    // duration came.
    static bool prepare(TThumbnailForm &form)
    {
        QSignalSpy durationRead(&form, &TThumbnailForm::DurationRead);
        form.PrepareForm();
        // The signal may already have come inside PrepareForm(), as it does with known seconds;
        // wait() looks only for a further one and would then run to its limit.
        return !durationRead.isEmpty() || durationRead.wait(grabWaitMs);
    }

    // Moves the slider and waits for the grab the move schedules.
    static bool moveAndGrab(TThumbnailForm &form, int position)
    {
        QSignalSpy grabbed(&form, &TThumbnailForm::FrameGrabbed);
        form.tbPosition->setValue(position);
        if (!form.tmrGrabDelay->isActive()) // already there: no change event
            form.tbPositionChange(position);
        // The signal's second argument tells whether a frame was grabbed, so false means either a
        // failed grab or none within the limit.
        return grabbed.wait(grabWaitMs) && grabbed.first().at(1).toBool();
    }

    static QStringList tempFiles() { return QDir(area->workspace.folders.TempDir).entryList(QDir::Files); }

    static std::unique_ptr<TestWorkspace> area;
    static QString clip;
    // GoogleTest builds a new fixture for each test, so the fixed seed starts the same sequence
    // again whatever ran before.
    QRandomGenerator generator{42};
};

std::unique_ptr<TestWorkspace> ThumbnailForm::area;
QString ThumbnailForm::clip;

TEST_F(ThumbnailForm, PrepareSetsTheRangeARandomSecondAndTheSaveDialog)
{
    const auto form = openPicker();
    // 2.6 seconds are rounded to 3. The random second stays below that maximum, so it is 0, 1 or 2
    // and lies inside the clip.
    EXPECT_EQ(form->tbPosition->maximum(), 3);
    EXPECT_LT(form->tbPosition->value(), 3);
    EXPECT_EQ(form->SaveFileName, "clip.jpg");
    EXPECT_EQ(form->SavePictureDialog->nameFilters(), QStringList{"Jpeg Dosyaları (*.jpg)"});
    EXPECT_EQ(form->SavePictureDialog->defaultSuffix(), "jpg");
    EXPECT_EQ(form->SavePictureDialog->acceptMode(), QFileDialog::AcceptSave);
    // With this option off, the dialog asks before it replaces an existing file.
    EXPECT_FALSE(form->SavePictureDialog->testOption(QFileDialog::DontConfirmOverwrite));
    const QStringList buttons = {form->btnRandom->text(), form->btnSave->text(), form->btnExit->text()};
    EXPECT_EQ(buttons, QStringList({"Rastgele", "Kaydet", "Çıkış"}));
}

TEST_F(ThumbnailForm, RandomNeverPicksTheMaximum)
{
    TThumbnailForm form(area->workspace);
    form.randomGenerator = &generator;
    for (const int maximum : {1, 3}) {
        form.tbPosition->setMaximum(maximum);
        // If 3 were drawn as often as 0, 1 and 2, the chance of missing it in 200 clicks would be
        // 0.75 to the power of 200, practically nil.
        for (int i = 0; i < 200; ++i) {
            form.btnRandom->click();
            ASSERT_LT(form.tbPosition->value(), std::max(maximum, 1)) << maximum;
        }
    }
    // Lowering the maximum clamps a slider standing at 2 to 1, the value that must not be drawn;
    // the click has to bring it to 0.
    form.tbPosition->setMaximum(1);
    form.btnRandom->click();
    EXPECT_EQ(form.tbPosition->value(), 0);
}

TEST_F(ThumbnailForm, CaptionShowsThePositionAsClockTime)
{
    TThumbnailForm form(area->workspace);
    EXPECT_EQ(form.windowTitle(), "Küçük Resim");
    // A slider clamps values to its range, so the range must first reach past the largest case,
    // 90061.
    form.tbPosition->setMaximum(100000);
    const struct
    {
        // 3725 is 1 × 3600 + 2 × 60 + 5, and 90061 is 25 × 3600 + 60 + 1: the hours run on past 24
        // instead of starting a new day.
        int position;
        QString caption;
    } cases[] = {
        {3725, "Küçük Resim (01:02:05)"}, {0, "Küçük Resim (00:00:00)"}, {90061, "Küçük Resim (25:01:01)"}};
    for (const auto &c : cases) {
        form.tbPosition->setValue(c.position);
        EXPECT_EQ(form.windowTitle(), c.caption);
    }
    form.tmrGrabDelay->stop();
}

TEST_F(ThumbnailForm, SeveralQuickMovesGrabOnceAtTheLastPosition)
{
    const auto form = openPicker();
    QSignalSpy grabbed(form.get(), &TThumbnailForm::FrameGrabbed);
    // No events are handled between these moves, so the delay cannot run out before the last one.
    // The single grab then takes position 2.
    for (const int position : {0, 2, 1, 2})
        form->tbPosition->setValue(position);
    ASSERT_TRUE(grabbed.wait(grabWaitMs));
    EXPECT_EQ(grabbed.count(), 1);
    EXPECT_EQ(grabbed.first().at(0).toInt(), 2);
    EXPECT_TRUE(grabbed.first().at(1).toBool());
    EXPECT_FALSE(form->tmrGrabDelay->isActive()) << "no second grab is pending";
    EXPECT_EQ(form->windowTitle(), "Küçük Resim (00:00:02)");
    EXPECT_FALSE(form->imgFrame->Picture().isNull());
}

TEST_F(ThumbnailForm, MoveDuringAGrabIsDropped)
{
    const auto form = openPicker();
    ASSERT_TRUE(moveAndGrab(*form, 1));
    const QByteArray atOne = form->PictureData();
    form->tbPosition->setValue(2);
    // The move to 2 armed the delay; stopping it leaves the direct call below as the only source
    // of a grab.
    form->tmrGrabDelay->stop();
    bool grabRunning = false;
    // Runs during the grab: the window handles its events while ffmpeg runs.
    QTimer::singleShot(0, form.get(), [&] {
        grabRunning = form->ProcessStart;
        form->tbPosition->setValue(0);
    });
    QSignalSpy grabbed(form.get(), &TThumbnailForm::FrameGrabbed);
    form->GrabFrame();
    EXPECT_TRUE(form->ProcessStart) << "the grab goes on after the call";
    ASSERT_TRUE(grabbed.wait(grabWaitMs));
    EXPECT_TRUE(grabRunning);
    EXPECT_EQ(grabbed.count(), 1);
    EXPECT_EQ(grabbed.first().at(0).toInt(), 2);
    // Slider and picture may part here: the slider keeps the dropped move's 0, while the caption
    // names second 2, the one grabbed.
    EXPECT_EQ(form->tbPosition->value(), 0);
    EXPECT_EQ(form->windowTitle(), "Küçük Resim (00:00:02)");
    EXPECT_FALSE(form->tmrGrabDelay->isActive());
    EXPECT_FALSE(form->ProcessStart);
    EXPECT_NE(form->PictureData(), atOne);
}

TEST_F(ThumbnailForm, SaveWritesExactlyTheGrabbedBytes)
{
    const auto form = openPicker();
    ASSERT_TRUE(moveAndGrab(*form, 1));
    const QString target = area->path("chosen.png"); // the user's extension is kept as typed
    QString offered;
    // Takes the place of the modal dialog, which would block the test, and notes the name offered
    // before the user's choice is returned.
    form->runSaveDialog = [&](QFileDialog &dialog) {
        offered = dialog.selectedFiles().value(0);
        return target;
    };
    form->btnSave->click();
    EXPECT_TRUE(offered.endsWith("/clip.jpg")) << offered.toStdString();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // FF D8 opens a JPEG stream: the picture stays JPEG even though the chosen name ends in .png.
    EXPECT_TRUE(form->PictureData().startsWith("\xFF\xD8"));
    EXPECT_EQ(saved.readAll(), form->PictureData());
}

TEST_F(ThumbnailForm, NothingIsSavedWithoutPictureOrWhenCancelled)
{
    TThumbnailForm fresh(area->workspace);
    EXPECT_FALSE(fresh.btnSave->isEnabled()) << "no picture shown yet";
    const QString target = area->path("nothing.jpg");
    fresh.runSaveDialog = [&](QFileDialog &) { return target; };
    // A disabled button ignores click(), so the handler is called directly to show that it also
    // refuses to save without a picture.
    fresh.btnSaveClick();
    EXPECT_FALSE(QFile::exists(target));

    const auto form = openPicker();
    ASSERT_TRUE(moveAndGrab(*form, 1));
    EXPECT_TRUE(form->btnSave->isEnabled());
    form->runSaveDialog = [](QFileDialog &) { return QString(); };
    form->btnSave->click();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(ThumbnailForm, GrabPastTheEndKeepsTheWindowUsable)
{
    const auto form = openPicker();
    ASSERT_TRUE(moveAndGrab(*form, 1));
    const QByteArray before = form->PictureData();
    int asked = 0;
    // The comma expression counts the message first and then returns the answer, so a message box
    // that does come is noticed without blocking.
    SetMsgDlgResponder([&](TMsgDlgType, const QString &) { return ++asked, 6; });

    // The slider does reach 3, because 2.6 is rounded up, but the clip has no frame there. The
    // failed grab must leave the earlier picture in place.
    EXPECT_FALSE(moveAndGrab(*form, 3)) << "the clip ends at 2.6 s";
    EXPECT_FALSE(form->ProcessStart);
    EXPECT_EQ(form->PictureData(), before);
    EXPECT_FALSE(form->lblGrabResult->text().isEmpty());
    EXPECT_EQ(asked, 0) << "said in the window, not in a message box";
    EXPECT_TRUE(tempFiles().isEmpty());

    // A grab that succeeds after the failure replaces the picture and clears the failure text.
    EXPECT_TRUE(moveAndGrab(*form, 2));
    EXPECT_TRUE(form->lblGrabResult->text().isEmpty());
    EXPECT_NE(form->PictureData(), before);
    SetMsgDlgResponder({});
}

TEST_F(ThumbnailForm, FileWithoutDurationGrabsNothing)
{
    TThumbnailForm form(area->workspace);
    form.FileName = area->path("missing.mp4");
    // The duration signal comes for a missing file too; otherwise this wait would run to its limit
    // and fail.
    ASSERT_TRUE(prepare(form));
    EXPECT_TRUE(form.tbPosition->isEnabled());
    EXPECT_TRUE(form.lblGrabResult->text().isEmpty());
    // With a range of 0 to 0 there is no second to draw: the slider stays put, no grab is armed
    // and the caption gets no clock time.
    EXPECT_EQ(form.tbPosition->maximum(), 0);
    EXPECT_EQ(form.tbPosition->value(), 0);
    EXPECT_FALSE(form.tmrGrabDelay->isActive());
    EXPECT_EQ(form.windowTitle(), "Küçük Resim");
    EXPECT_FALSE(form.btnSave->isEnabled());
}

TEST_F(ThumbnailForm, NoTemporaryFileRemainsAfterClosing)
{
    TThumbnailForm form(area->workspace);
    form.randomGenerator = &generator;
    form.FileName = clip;
    ASSERT_TRUE(prepare(form));
    // Moves away from whichever second was drawn, so that a change is certain: 1 becomes 2, while
    // 0 and 2 become 1.
    form.tbPosition->setValue(form.tbPosition->value() == 1 ? 2 : 1); // a grab follows the opening
    int grabs = 0;
    QObject::connect(&form, &TThumbnailForm::FrameGrabbed, &form, [&] {
        // The first grab schedules another from inside its own signal. This works only if the form
        // no longer counts as grabbing by then, since a move during a grab is dropped. The second
        // grab closes the dialog and so ends exec().
        if (++grabs == 1)
            form.tbPosition->setValue(form.tbPosition->value() == 1 ? 2 : 1);
        else
            form.btnExit->click();
    });
    form.exec();
    EXPECT_EQ(grabs, 2);
    EXPECT_FALSE(form.isVisible());
    // Checked while the form still exists, so the files must be gone on closing and not only on
    // destruction.
    EXPECT_TRUE(tempFiles().isEmpty());
}

// The picker opens before ffprobe has answered: the window goes on handling
// events (here a ticker, which also lets the probe answer), the slider and
// "Rastgele" wait for the duration and are usable once it has come.
TEST_F(ThumbnailForm, OpensAtOnceAndTakesTheDurationWhileEventsGoOn)
{
    // A separate work area, because wrapping the probe would otherwise slow the tests that share
    // the suite's one.
    TestWorkspace slow;
    const QString started = slow.path("probe-started");
    const QString answer = slow.path("probe-may-answer");
    // The wrapper reports its start by creating one file, then holds the answer back until the
    // other exists.
    ASSERT_TRUE(slow.WrapProbe(
        QStringLiteral("touch '%1'\nwhile [ ! -e '%2' ]; do sleep 0.05; done").arg(started, answer)));
    TThumbnailForm form(slow.workspace);
    form.randomGenerator = &generator;
    form.FileName = clip;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Both conditions count: five ticks show that events are being handled, and the first file
        // shows that the probe really runs. Opening the answer file for writing creates it, which
        // is all the wrapper waits for.
        if (++ticks >= 5 && QFile::exists(started))
            QFile(answer).open(QIODevice::WriteOnly);
    });
    ticker.start(10);
    QSignalSpy durationRead(&form, &TThumbnailForm::DurationRead);

    form.PrepareForm();
    EXPECT_TRUE(durationRead.isEmpty()) << "the probe goes on after the call";
    EXPECT_TRUE(form.IsReadingDuration());
    EXPECT_FALSE(form.tbPosition->isEnabled());
    EXPECT_FALSE(form.btnRandom->isEnabled());
    EXPECT_EQ(form.lblGrabResult->text(), QStringLiteral("Süre okunuyor…"));
    EXPECT_EQ(form.SaveFileName, "clip.jpg");

    ASSERT_TRUE(durationRead.wait(grabWaitMs));
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(durationRead.first().at(0).toInt(), 3);
    EXPECT_FALSE(form.IsReadingDuration());
    EXPECT_TRUE(form.tbPosition->isEnabled());
    EXPECT_TRUE(form.btnRandom->isEnabled());
    EXPECT_TRUE(form.lblGrabResult->text().isEmpty());
    EXPECT_EQ(form.tbPosition->maximum(), 3);
    // This spy is still in time: the grab waits for its delay timer, and no events are handled
    // between the end of the last wait and this line.
    QSignalSpy grabbed(&form, &TThumbnailForm::FrameGrabbed);
    ASSERT_TRUE(grabbed.wait(grabWaitMs)) << "the random second follows the duration";
    EXPECT_TRUE(grabbed.first().at(1).toBool());
}

// With the list's seconds at hand no ffprobe runs (this work area has none).
TEST_F(ThumbnailForm, KnownSecondsSetTheRangeWithoutProbing)
{
    TestWorkspace bare(false);
    TThumbnailForm form(bare.workspace);
    form.randomGenerator = &generator;
    // The file does not exist either, so the range can come only from the known seconds.
    form.FileName = bare.path("gone.mp4");
    form.KnownSeconds = 90065.4;
    QSignalSpy durationRead(&form, &TThumbnailForm::DurationRead);
    form.PrepareForm();
    // Here the signal is sent inside PrepareForm(), so there is nothing to wait for. 90065.4 is
    // rounded to 90065.
    ASSERT_EQ(durationRead.count(), 1);
    EXPECT_EQ(durationRead.first().at(0).toInt(), 90065);
    EXPECT_EQ(form.tbPosition->maximum(), 90065);
    EXPECT_FALSE(form.IsReadingDuration());
    EXPECT_TRUE(form.tbPosition->isEnabled());
    // The random second has armed a grab of a file that does not exist; it is dropped before
    // events could start it.
    form.tmrGrabDelay->stop();
}

// However the picker is left while ffprobe still runs, ffprobe and what it
// started end with it.
TEST_F(ThumbnailForm, LeavingDuringTheProbeLeavesNoProcessBehind)
{
    TestWorkspace slow;
    const QString pidFile = slow.path("probe.pid");
    // The shell writes its own process id to a side file and renames it, so the test cannot read a
    // half-written id. The sleep then runs as a child, which must end as well.
    ASSERT_TRUE(
        slow.WrapProbe(QStringLiteral("echo $$ > '%1.part' && mv '%1.part' '%1'\nsleep 600").arg(pidFile)));
    const struct
    {
        const char *name;
        // Takes the owning pointer by reference, so that one of the ways can destroy the form
        // itself.
        std::function<void(std::unique_ptr<TThumbnailForm> &)> leave;
    } ways[] = {
        {"Çıkış", [](auto &form) { form->btnExit->click(); }},
        {"close box or Esc", [](auto &form) { form->reject(); }},
        {"window destroyed", [](auto &form) { form.reset(); }},
    };
    for (const auto &way : ways) {
        // The file left by the previous way would end the wait below at once, with the id of a
        // process that has already ended.
        QFile::remove(pidFile);
        auto form = std::make_unique<TThumbnailForm>(slow.workspace);
        form->FileName = clip;
        QSignalSpy durationRead(form.get(), &TThumbnailForm::DurationRead);
        form->show();
        form->PrepareForm();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pidFile); }, grabWaitMs)) << way.name;
        QFile file(pidFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << way.name;
        const qint64 probe = file.readAll().trimmed().toLongLong();
        ASSERT_GT(probe, 0) << way.name;
        QList<qint64> children; // the sleep the probe waits in
        // The id file appears before the shell starts its sleep, so the descendants are asked for
        // again until there is one.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !(children = DescendantProcesses(probe)).isEmpty(); }, grabWaitMs))
            << way.name;
        // Collected before leaving: once the shell has ended, its child gets another parent and
        // could no longer be found through it.
        const QList<qint64> processes = QList<qint64>{probe} + children;

        way.leave(form);
        EXPECT_TRUE(AllEnded(processes)) << way.name;
        // Empty after the way that destroys the window, where only the processes can be checked.
        if (form) {
            EXPECT_FALSE(form->isVisible()) << way.name;
            EXPECT_FALSE(form->IsReadingDuration()) << way.name;
            // Lets queued events through first, so that a late duration signal would show up in
            // the spy.
            QCoreApplication::processEvents();
            EXPECT_TRUE(durationRead.isEmpty()) << way.name << ": a stopped probe sets no range";
        }
    }
}

} // namespace

// A one-second clip can only draw second 0, where the slider already stands:
// the picker still shows that frame when it opens.
TEST_F(ThumbnailForm, OpeningOnTheSliderStartStillGrabsThePicture)
{
    const QString shortClip = area->path("short.mp4");
    ASSERT_TRUE(TestMedia::MakeClip(shortClip, 1.2, false, "160x120"));
    TThumbnailForm form(area->workspace);
    form.randomGenerator = &generator;
    form.FileName = shortClip;
    QSignalSpy grabbed(&form, &TThumbnailForm::FrameGrabbed);
    form.PrepareForm();
    ASSERT_TRUE(grabbed.wait(grabWaitMs));
    // Confirms that the case is the intended one: 1.2 seconds are rounded to a maximum of 1, and
    // the draw stays below it. The slider therefore does not move, and the grab cannot rely on its
    // change event.
    ASSERT_EQ(form.tbPosition->value(), 0);
    EXPECT_TRUE(grabbed.first().at(1).toBool());
    EXPECT_TRUE(form.btnSave->isEnabled());
}
