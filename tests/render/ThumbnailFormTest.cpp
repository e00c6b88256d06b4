#include "base/MsgDlg.h"
#include "render/TThumbnailForm.h"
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
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int grabWaitMs = 120000; // only a limit for a hung ffmpeg, never a measure

class ThumbnailForm : public ::testing::Test
{
protected:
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
        form->randomGenerator = &generator;
        form->FileName = clip;
        form->PrepareForm();
        if (form->Timer1->isActive())
            QSignalSpy(form.get(), &TThumbnailForm::FrameGrabbed).wait(grabWaitMs);
        return form;
    }

    // Moves the slider and waits for the grab the move schedules.
    static bool moveAndGrab(TThumbnailForm &form, int position)
    {
        QSignalSpy grabbed(&form, &TThumbnailForm::FrameGrabbed);
        form.TrackBar1->setValue(position);
        if (!form.Timer1->isActive()) // already there: no change event
            form.TrackBar1Change(position);
        return grabbed.wait(grabWaitMs) && grabbed.first().at(1).toBool();
    }

    static QStringList tempFiles() { return QDir(area->workspace.folders.TempDir).entryList(QDir::Files); }

    static std::unique_ptr<TestWorkspace> area;
    static QString clip;
    QRandomGenerator generator{42};
};

std::unique_ptr<TestWorkspace> ThumbnailForm::area;
QString ThumbnailForm::clip;

TEST_F(ThumbnailForm, PrepareSetsTheRangeARandomSecondAndTheSaveDialog)
{
    const auto form = openPicker();
    EXPECT_EQ(form->TrackBar1->maximum(), 3);
    EXPECT_LT(form->TrackBar1->value(), 3);
    EXPECT_EQ(form->SaveFileName, "clip.jpg");
    EXPECT_EQ(form->SavePictureDialog->nameFilters(), QStringList{"Jpeg Dosyaları (*.jpg)"});
    EXPECT_EQ(form->SavePictureDialog->defaultSuffix(), "jpg");
    EXPECT_EQ(form->SavePictureDialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(form->SavePictureDialog->testOption(QFileDialog::DontConfirmOverwrite));
    const QStringList buttons = {form->Button3->text(), form->Button1->text(), form->Button2->text()};
    EXPECT_EQ(buttons, QStringList({"Rastgele", "Kaydet", "Çıkış"}));
}

TEST_F(ThumbnailForm, RandomNeverPicksTheMaximum)
{
    TThumbnailForm form(area->workspace);
    form.randomGenerator = &generator;
    for (const int maximum : {1, 3}) {
        form.TrackBar1->setMaximum(maximum);
        for (int i = 0; i < 200; ++i) {
            form.Button3->click();
            ASSERT_LT(form.TrackBar1->value(), std::max(maximum, 1)) << maximum;
        }
    }
    form.TrackBar1->setMaximum(1);
    form.Button3->click();
    EXPECT_EQ(form.TrackBar1->value(), 0);
}

TEST_F(ThumbnailForm, CaptionShowsThePositionAsClockTime)
{
    TThumbnailForm form(area->workspace);
    EXPECT_EQ(form.windowTitle(), "Küçük Resim");
    form.TrackBar1->setMaximum(100000);
    const struct
    {
        int position;
        QString caption;
    } cases[] = {
        {3725, "Küçük Resim (01:02:05)"}, {0, "Küçük Resim (00:00:00)"}, {90061, "Küçük Resim (25:01:01)"}};
    for (const auto &c : cases) {
        form.TrackBar1->setValue(c.position);
        EXPECT_EQ(form.windowTitle(), c.caption);
    }
    form.Timer1->stop();
}

TEST_F(ThumbnailForm, SeveralQuickMovesGrabOnceAtTheLastPosition)
{
    const auto form = openPicker();
    QSignalSpy grabbed(form.get(), &TThumbnailForm::FrameGrabbed);
    for (const int position : {0, 2, 1, 2})
        form->TrackBar1->setValue(position);
    ASSERT_TRUE(grabbed.wait(grabWaitMs));
    EXPECT_EQ(grabbed.count(), 1);
    EXPECT_EQ(grabbed.first().at(0).toInt(), 2);
    EXPECT_TRUE(grabbed.first().at(1).toBool());
    EXPECT_FALSE(form->Timer1->isActive()) << "no second grab is pending";
    EXPECT_EQ(form->windowTitle(), "Küçük Resim (00:00:02)");
    EXPECT_FALSE(form->Image1->Picture().isNull());
}

TEST_F(ThumbnailForm, MoveDuringAGrabIsDropped)
{
    const auto form = openPicker();
    ASSERT_TRUE(moveAndGrab(*form, 1));
    const QByteArray atOne = form->PictureData();
    form->TrackBar1->setValue(2);
    form->Timer1->stop();
    bool grabRunning = false;
    // Runs during the grab: the window handles its events while ffmpeg runs.
    QTimer::singleShot(0, form.get(), [&] {
        grabRunning = form->ProcessStart;
        form->TrackBar1->setValue(0);
    });
    QSignalSpy grabbed(form.get(), &TThumbnailForm::FrameGrabbed);
    form->Timer1Timer();
    EXPECT_TRUE(form->ProcessStart) << "the grab goes on after the call";
    ASSERT_TRUE(grabbed.wait(grabWaitMs));
    EXPECT_TRUE(grabRunning);
    EXPECT_EQ(grabbed.count(), 1);
    EXPECT_EQ(grabbed.first().at(0).toInt(), 2);
    EXPECT_EQ(form->TrackBar1->value(), 0);
    EXPECT_EQ(form->windowTitle(), "Küçük Resim (00:00:02)");
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_FALSE(form->ProcessStart);
    EXPECT_NE(form->PictureData(), atOne);
}

TEST_F(ThumbnailForm, SaveWritesExactlyTheGrabbedBytes)
{
    const auto form = openPicker();
    ASSERT_TRUE(moveAndGrab(*form, 1));
    const QString target = area->path("chosen.png"); // the user's extension is kept as typed
    QString offered;
    form->runSaveDialog = [&](QFileDialog &dialog) {
        offered = dialog.selectedFiles().value(0);
        return target;
    };
    form->Button1->click();
    EXPECT_TRUE(offered.endsWith("/clip.jpg")) << offered.toStdString();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(form->PictureData().startsWith("\xFF\xD8"));
    EXPECT_EQ(saved.readAll(), form->PictureData());
}

TEST_F(ThumbnailForm, NothingIsSavedWithoutPictureOrWhenCancelled)
{
    TThumbnailForm fresh(area->workspace);
    EXPECT_FALSE(fresh.Button1->isEnabled()) << "no picture shown yet";
    const QString target = area->path("nothing.jpg");
    fresh.runSaveDialog = [&](QFileDialog &) { return target; };
    fresh.Button1Click();
    EXPECT_FALSE(QFile::exists(target));

    const auto form = openPicker();
    ASSERT_TRUE(moveAndGrab(*form, 1));
    EXPECT_TRUE(form->Button1->isEnabled());
    form->runSaveDialog = [](QFileDialog &) { return QString(); };
    form->Button1->click();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(ThumbnailForm, GrabPastTheEndKeepsTheWindowUsable)
{
    const auto form = openPicker();
    ASSERT_TRUE(moveAndGrab(*form, 1));
    const QByteArray before = form->PictureData();
    int asked = 0;
    SetMsgDlgResponder([&](TMsgDlgType, const QString &) { return ++asked, 6; });

    EXPECT_FALSE(moveAndGrab(*form, 3)) << "the clip ends at 2.6 s";
    EXPECT_FALSE(form->ProcessStart);
    EXPECT_EQ(form->PictureData(), before);
    EXPECT_FALSE(form->lblGrabResult->text().isEmpty());
    EXPECT_EQ(asked, 0) << "said in the window, not in a message box";
    EXPECT_TRUE(tempFiles().isEmpty());

    EXPECT_TRUE(moveAndGrab(*form, 2));
    EXPECT_TRUE(form->lblGrabResult->text().isEmpty());
    EXPECT_NE(form->PictureData(), before);
    SetMsgDlgResponder({});
}

TEST_F(ThumbnailForm, FileWithoutDurationGrabsNothing)
{
    TThumbnailForm form(area->workspace);
    form.FileName = area->path("missing.mp4");
    form.PrepareForm();
    EXPECT_EQ(form.TrackBar1->maximum(), 0);
    EXPECT_EQ(form.TrackBar1->value(), 0);
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.windowTitle(), "Küçük Resim");
    EXPECT_FALSE(form.Button1->isEnabled());
}

TEST_F(ThumbnailForm, NoTemporaryFileRemainsAfterClosing)
{
    TThumbnailForm form(area->workspace);
    form.randomGenerator = &generator;
    form.FileName = clip;
    form.PrepareForm();
    form.TrackBar1->setValue(form.TrackBar1->value() == 1 ? 2 : 1); // a grab follows the opening
    int grabs = 0;
    QObject::connect(&form, &TThumbnailForm::FrameGrabbed, &form, [&] {
        if (++grabs == 1)
            form.TrackBar1->setValue(form.TrackBar1->value() == 1 ? 2 : 1);
        else
            form.Button2->click();
    });
    form.exec();
    EXPECT_EQ(grabs, 2);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(tempFiles().isEmpty());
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
    ASSERT_EQ(form.TrackBar1->value(), 0);
    ASSERT_TRUE(grabbed.wait(grabWaitMs));
    EXPECT_TRUE(grabbed.first().at(1).toBool());
    EXPECT_TRUE(form.Button1->isEnabled());
}
