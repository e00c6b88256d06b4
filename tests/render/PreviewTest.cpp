/*
 * Starts encoder and player processes through the preview and judges them from outside: by pid, by
 * their command lines in /proc and by the windows on a private X server. The fixture makes the X
 * server and two clips once for the suite and a new main form for each test, with a responder that
 * answers message dialogs and keeps their text. Some tests trigger the form's actions, others
 * drive a RenderStart or a bare PreviewPlayer with commands made here. Ends and failures arrive
 * through the event loop, so the tests poll for them, and they copy pids before a step that
 * replaces or closes the preview.
 */
#include "app/SettingsFile.h"
#include "app/TMainForm.h"
#include "base/MsgDlg.h"
#include "encoding/RenderSettingsSource.h"
#include "encoding/ui/RenderSettingsPages.h"
#include "render/RenderStart.h"
#include "render/TVideoRenderForm.h"
#include "render/ToolFileCheck.h"
#include "tests/render/RenderTestKit.h"
#include "tests/support/XvfbSession.h"
#include "videolist/VideoListModel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace RenderTestKit;

namespace {

// PipeInto passes the same words as -window_title. The two must change together, or
// waitForPlayer(preview) would never find the window.
const QString playerTitle = QStringLiteral("Kalvesta: Önizleme");
// Only a limit for a hung player, never a measure: a machine busy with other
// test programs can hold a start-up back for many seconds.
constexpr int playerWaitMs = 120000;

// The windows on the private X server, as xwininfo lists them.
QString XWindows()
{
    // The error output is joined to the listing, so an xwininfo that failed explains itself in the
    // message of waitForPlayer.
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {"-root", "-tree"});
    xwininfo.waitForFinished(60000);
    return QString::fromUtf8(xwininfo.readAllStandardOutput() + xwininfo.readAllStandardError());
}

// Each call runs xwininfo anew and sees one moment only, which is why callers poll it.
bool PlayerWindowShown()
{
    return XWindows().contains(playerTitle);
}

// The main window on the offscreen platform; the player it starts opens its
// window on a private X server.
class Preview : public ::testing::Test
{
protected:
    // The clips are written to clipFolder, not to probeArea: probeArea goes when this function
    // returns, while the tests read the clips until the suite ends.
    static void SetUpTestSuite()
    {
        xvfb = new XvfbSession;
        clipFolder = new QTemporaryDir;
        TestWorkspace probeArea;
        longClip = new VideoEntry(MakeEntry(probeArea, clipFolder->filePath("long.mp4"), 20));
        otherClip = new VideoEntry(MakeEntry(probeArea, clipFolder->filePath("other.mp4"), 20));
    }
    static void TearDownTestSuite()
    {
        delete longClip;
        delete otherClip;
        delete clipFolder;
        delete xvfb;
    }

    void SetUp() override
    {
        ASSERT_TRUE(xvfb->ok());
        // Each dialog is answered with yes and its text kept, so a test can check both what was
        // told and that nothing was. The responder holds `this`, so TearDown has to take it away
        // before the fixture goes.
        SetMsgDlgResponder([this](TMsgDlgType, const QString &text) {
            messages << text;
            return int(mrYes);
        });
        form = std::make_unique<TMainForm>(tw.workspace);
        form->SetupTools();
    }
    // The form goes first because it holds the preview, whose window must be gone by the last
    // check. The responder stays until then, so a message told while the form closes is still
    // answered.
    void TearDown() override
    {
        form.reset();
        SetMsgDlgResponder({});
        EXPECT_FALSE(PlayerWindowShown());
    }

    // Waits for the window of the preview that `watched` plays; a preview
    // that has ended without one ends the wait, with what is known of it.
    void waitForPlayer() { waitForPlayer(player()); }
    // A failed ASSERT here returns from this helper only; the calling test goes on with its next
    // line.
    void waitForPlayer(const PreviewPlayer &watched)
    {
        // The answer of the poll that ended the wait counts: one listing can
        // miss a window that SDL is still setting up.
        bool shown = false;
        (void)QTest::qWaitFor(
            [&] {
                // The wait also ends with true when the preview stops without a window, so its
                // result cannot tell success from failure; `shown` can.
                shown = PlayerWindowShown();
                return shown || !watched.IsPlaying();
            },
            playerWaitMs);
        ASSERT_TRUE(shown) << "messages: " << messages.join(" | ").toStdString()
                           << "; player running: " << ProcessAlive(watched.PlayerPid())
                           << ", encoder running: " << ProcessAlive(watched.EncoderPid())
                           << "; windows: " << XWindows().toStdString();
    }

    // The same object serves one preview after another and its pids change with each start.
    PreviewPlayer &player() { return form->Render->Preview; }

    static XvfbSession *xvfb;
    static QTemporaryDir *clipFolder;
    static VideoEntry *longClip;
    static VideoEntry *otherClip;
    TestWorkspace tw;
    std::unique_ptr<TMainForm> form;
    QStringList messages;
};

XvfbSession *Preview::xvfb = nullptr;
QTemporaryDir *Preview::clipFolder = nullptr;
VideoEntry *Preview::longClip = nullptr;
VideoEntry *Preview::otherClip = nullptr;

} // namespace

// With a single entry there is no doubt about what to play, so the preview selects it itself: the
// index goes from -1 to 0.
TEST_F(Preview, OneEntryWithoutSelectionIsPlayedAndSecondPreviewReplacesTheFirst)
{
    form->VideoList->Videos().Append(*longClip);
    ASSERT_EQ(form->VideoList->Videos().SelectedIndex(), -1);
    form->actRenderPreview->trigger();
    EXPECT_EQ(form->VideoList->Videos().SelectedIndex(), 0);
    waitForPlayer();
    // Copied now, because the second trigger puts another pair in the place of these two.
    const qint64 firstPlayer = player().PlayerPid();
    const qint64 firstEncoder = player().EncoderPid();
    EXPECT_TRUE(ProcessAlive(firstPlayer));
    EXPECT_TRUE(ProcessAlive(firstEncoder));

    form->actRenderPreview->trigger();
    // True at once: the new preview counts as playing before its window is up and while the first
    // pair may still be ending.
    EXPECT_TRUE(player().IsPlaying());
    EXPECT_NE(player().PlayerPid(), firstPlayer);
    // The first pair was asked to end and goes by itself.
    EXPECT_TRUE(AllEnded({firstPlayer, firstEncoder}));
    // Only waited for once the first pair has ended. Both windows carry the same title, so the
    // first one would otherwise pass for the second.
    waitForPlayer();
    EXPECT_TRUE(messages.isEmpty());

    const qint64 secondPlayer = player().PlayerPid();
    form->Render->ClosePreview();
    // The preview stops playing as soon as it is closed, but its processes are counted as closing
    // until their ends have been handled in the event loop.
    EXPECT_FALSE(player().IsPlaying());
    EXPECT_TRUE(AllEnded({secondPlayer}));
    // The X server may list the window a moment longer than the process lives, so this is polled
    // too.
    EXPECT_TRUE(QTest::qWaitFor([] { return !PlayerWindowShown(); }, playerWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player().ClosingCount() == 0; }, playerWaitMs));
}

TEST_F(Preview, TwoEntriesWithoutSelectionAskForOneAndStartNothing)
{
    form->actRenderPreview->trigger();
    EXPECT_TRUE(messages.isEmpty()) << "an empty list has nothing to choose from";

    form->VideoList->Videos().Append(*longClip);
    form->VideoList->Videos().Append(*otherClip);
    form->actRenderPreview->trigger();
    // With two entries and no selection the choice is left to the user: nothing starts and the
    // index stays -1.
    EXPECT_FALSE(player().IsPlaying());
    EXPECT_EQ(form->VideoList->Videos().SelectedIndex(), -1);
    EXPECT_EQ(messages, QStringList{"Önizleme için listeden bir videoya tıklayın."});
}

TEST_F(Preview, StartingARenderClosesTheRunningPreview)
{
    form->VideoList->Videos().Append(*longClip);
    form->VideoList->Videos().Append(*otherClip);
    // The selection decides what the preview plays; the render below takes both entries all the
    // same.
    form->VideoList->Videos().Select(1);
    form->actRenderPreview->trigger();
    waitForPlayer();
    const qint64 playerPid = player().PlayerPid();
    form->edOutputFolder->setText(tw.path("out"));
    int shown = 0;
    // Called in place of showing the render form, in the middle of the render action. The preview
    // must already be gone at this point, not only after the action has returned.
    form->Render->showRenderForm = [&](TVideoRenderForm &renderForm) {
        ++shown;
        EXPECT_FALSE(player().IsPlaying());
        EXPECT_TRUE(AllEnded({playerPid}));
        EXPECT_TRUE(QTest::qWaitFor([] { return !PlayerWindowShown(); }, playerWaitMs));
        // Every entry, in list order.
        ASSERT_EQ(renderForm.Batch.Jobs().size(), 2);
        EXPECT_EQ(renderForm.Batch.Jobs()[0].sourcePath, longClip->Caption);
        EXPECT_EQ(renderForm.Batch.Jobs()[1].sourcePath, otherClip->Caption);
    };
    form->actRender->trigger();
    // Proves that the checks inside the hook have run, and only once.
    EXPECT_EQ(shown, 1);
}

TEST_F(Preview, ClosingTheMainWindowClosesThePreviewAfterSavingTheSettings)
{
    form->VideoList->Videos().Append(*longClip);
    form->edOutputFolder->setText(tw.path("out"));
    form->actRenderPreview->trigger();
    waitForPlayer();
    const qint64 playerPid = player().PlayerPid();
    const qint64 encoderPid = player().EncoderPid();
    form->close();
    EXPECT_TRUE(AllEnded({playerPid, encoderPid}));
    EXPECT_TRUE(QTest::qWaitFor([] { return !PlayerWindowShown(); }, playerWaitMs));
    // Read back from the file on disk, not from the form, so it shows that closing has saved the
    // folder.
    EXPECT_EQ(SettingsFile::LoadOutputFolder(tw.workspace.folders.SettingsFile()), tw.path("out"));
}

namespace {

// The settings the user is editing, held fixed.
class FixedSettings : public RenderSettingsSource
{
public:
    RenderSettings values = SmallSettings();
    RenderSettings Settings() const override { return values; }
    int ParallelJobs() const override { return 1; }
};

// Takes every tool file for the expected build and keeps the names asked about.
class ToolsAsked : public ToolFileCheck
{
public:
    QStringList names;
    // Answering true lets the preview go on whatever file stands there; the kept names show which
    // tools were asked about and how often.
    bool CheckFile(const QString &toolName) override
    {
        names << toolName;
        return true;
    }
};

// The arguments in cmdline are separated by zero bytes, and whole arguments are compared, so a
// longer path that merely begins with this one does not match. A new process shows its parent's
// command line until it has loaded its own program, so callers have to poll.
bool ProcessReads(qint64 pid, const QString &path)
{
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return pid > 0 && commandLine.open(QIODevice::ReadOnly) &&
           commandLine.readAll().split('\0').contains(path.toLocal8Bit());
}

} // namespace

// Made from its objects alone, without the main window, the preview plays
// the entry the list's model has selected and follows the model's selection.
TEST_F(Preview, PlaysTheEntryTheListModelHasSelected)
{
    VideoListModel videos;
    videos.Append(*longClip);
    videos.Append(*otherClip);
    FixedSettings settings;
    QLineEdit outputFolder;
    ToolsAsked tools;
    QWidget window;
    // Declared after the objects it points to, so it is destroyed before them.
    RenderStart start({.window = &window,
                       .workspace = &tw.workspace,
                       .videos = &videos,
                       .settings = &settings,
                       .outputFolder = &outputFolder,
                       .tools = &tools});
    // The second entry comes first, so a preview that simply took the first entry would fail;
    // going back to 0 then shows that the selection is read anew at each start.
    for (const int selected : {1, 0}) {
        videos.Select(selected);
        start.actRenderPreviewExecute();
        const QString source = videos.EntryAt(selected).Caption;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return ProcessReads(start.Preview.EncoderPid(), source); }, playerWaitMs))
            << "entry " << selected << "; messages: " << messages.join(" | ").toStdString();
        EXPECT_EQ(videos.SelectedIndex(), selected);
    }
    // Two previews, one question each, and both about ffmpeg: the player's file is not asked about
    // here.
    EXPECT_EQ(tools.names, QStringList(2, tw.workspace.tools.FFMpeg));
    EXPECT_TRUE(messages.isEmpty());

    const QList<qint64> pids{start.Preview.PlayerPid(), start.Preview.EncoderPid()};
    start.ClosePreview();
    EXPECT_TRUE(AllEnded(pids));
    EXPECT_TRUE(QTest::qWaitFor([] { return !PlayerWindowShown(); }, playerWaitMs));
}

namespace {

// The player's own arguments as the preview gives them, for the cases below.
ToolCommand PipeInto(const QString &player, const QStringList &encoderArguments)
{
    // The program is only a bare name here; each caller puts the workspace's ffmpeg in its place.
    // The player reads the encoder's stream from "-", and -autoexit makes ffplay end with the
    // stream instead of holding its last picture.
    ToolCommand command;
    command.program = QStringLiteral("ffmpeg");
    command.arguments = encoderArguments;
    command.pipeProgram = player;
    command.pipeArguments = {"-", "-window_title", "Kalvesta: Önizleme", "-autoexit", "-framedrop"};
    return command;
}

// One second at 10 frames a second, so 10 frames, written as AVI to standard output. The source
// text is at index 4, where tests that need a longer stream replace it; a change in the order of
// these arguments must be followed there.
QStringList StreamOf(const QString &filter)
{
    return {"-hide_banner", "-f",   "lavfi", "-i",  "testsrc=size=160x120:rate=10:duration=1",
            "-vf",          filter, "-f",    "avi", "-"};
}

} // namespace

// Told as a render's failure is: a Turkish sentence from the same table, then
// ffmpeg's own last lines without its banner.
TEST_F(Preview, AFileFfmpegCannotReadIsToldOnceInTurkishWithTheEndOfItsOutput)
{
    QFile broken(tw.path("broken.mp4"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no video in here");
    broken.close();
    // Filled in by hand, since a file without a video has no length to probe.
    VideoEntry entry;
    entry.Caption = broken.fileName();
    entry.seconds = 0;
    form->VideoList->Videos().Append(entry);

    form->actRenderPreview->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, playerWaitMs));
    const QStringList lines = messages.first().split(u'\n');
    ASSERT_GE(lines.size(), 3) << messages.first().toStdString();
    EXPECT_EQ(lines.at(0), "Önizleme hata ile bitti (ffmpeg):");
    EXPECT_EQ(lines.at(1), "Kaynak dosyanın biçimi tanınmadı: bir video dosyası değil ya da bozuk.");
    EXPECT_TRUE(messages.first().contains("Invalid data found")) << messages.first().toStdString();
    EXPECT_FALSE(messages.first().contains("libavcodec")) << "the banner is left out";
    // Two lines for the heading and the Turkish sentence, then at most failureLineCount lines of
    // ffmpeg's own.
    EXPECT_LE(lines.size(), 2 + PreviewPlayer::failureLineCount);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !player().IsPlaying(); }, playerWaitMs));
    // Lets events that are still pending run, so a second message would have arrived before the
    // count is checked.
    QTest::qWait(0);
    EXPECT_EQ(messages.size(), 1) << "the player's complaint about its empty input is not told again";
}

// When one end of the pipe fails, the other soon loses its input or its reader and may complain as
// well. Only one failure may be told, and it must name the program that caused it, by its bare
// name even though the command holds a full path.
TEST_F(Preview, FailuresNameTheProgramThatEndedThePreview)
{
    const QString ffplay = tw.workspace.folders.BinDir + "ffplay";
    const QString ffmpeg = tw.workspace.folders.BinDir + "ffmpeg";
    const struct
    {
        const char *name;
        ToolCommand command;
        QString program;
        bool started;
        QString says;
    } cases[] = {
        {"graph refused", PipeInto(ffplay, StreamOf("nosuchfilter")), "ffmpeg", true, "nosuchfilter"},
        {"player missing", PipeInto(tw.path("no-such-player"), StreamOf("null")), "no-such-player", false,
         ""},
        {"player refuses its options",
         [&] {
             // Changes a copy of the player's command; the stream itself is good, so the failure
             // has to be put down to ffplay and not to the encoder.
             ToolCommand command = PipeInto(ffplay, StreamOf("null"));
             command.pipeArguments.prepend("-no-such-option");
             return command;
         }(),
         "ffplay", true, "no-such-option"},
    };
    for (const auto &c : cases) {
        ToolCommand command = c.command;
        command.program = ffmpeg;
        PreviewPlayer preview;
        QList<PreviewFailure> failures;
        // Connected before Start(), so that a failure told during the start is not missed.
        QObject::connect(&preview, &PreviewPlayer::Failed,
                         [&](const PreviewFailure &failure) { failures << failure; });
        preview.Start(command, tw.workspace.folders.TempDir);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.IsPlaying(); }, playerWaitMs)) << c.name;
        QTest::qWait(0);
        ASSERT_EQ(failures.size(), 1) << c.name;
        EXPECT_EQ(failures[0].program, c.program) << c.name;
        EXPECT_EQ(failures[0].started, c.started) << c.name;
        EXPECT_FALSE(failures[0].lastLines.isEmpty()) << c.name;
        EXPECT_TRUE(failures[0].lastLines.join('\n').contains(c.says))
            << c.name << ": " << failures[0].lastLines.join('\n').toStdString();
    }
}

// Covers both ordinary ends: the first run lasts one second and ends through -autoexit, the second
// is closed while it plays.
TEST_F(Preview, APreviewPlayedToItsEndOrClosedIsNoFailure)
{
    const QString ffmpeg = tw.workspace.folders.BinDir + "ffmpeg";
    ToolCommand command = PipeInto(tw.workspace.folders.BinDir + "ffplay", StreamOf("null"));
    command.program = ffmpeg;
    PreviewPlayer preview;
    QStringList failures;
    QObject::connect(&preview, &PreviewPlayer::Failed, [&](const PreviewFailure &failure) {
        failures << failure.program + ": " + failure.lastLines.join('\n');
    });

    preview.Start(command, tw.workspace.folders.TempDir);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.IsPlaying(); }, playerWaitMs));
    QTest::qWait(0);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(" | ").toStdString();

    command.arguments = StreamOf("null");
    // Sixty seconds instead of one, so the stream is still running when Close() comes.
    command.arguments.replace(4, "testsrc=size=160x120:rate=10:duration=60");
    preview.Start(command, tw.workspace.folders.TempDir);
    // The window must be up first, so that Close() meets a player that is really playing.
    waitForPlayer(preview);
    preview.Close();
    QTest::qWait(0);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(" | ").toStdString();
}

// Closing never waits for the processes: a player that ignores the request
// to end is still there when Close() has returned (so it cannot have been
// waited for), is ended hard after the grace, and whatever is left when the
// preview's owner goes is ended with it.
TEST_F(Preview, ClosingReturnsAtOnceAndTheOwnerLeavesNoProcessBehind)
{
    ToolCommand command = PipeInto("/bin/sh", StreamOf("null"));
    command.program = tw.workspace.folders.BinDir + "ffmpeg";
    command.arguments.replace(4, "testsrc=size=160x120:rate=10:duration=600");
    const QString ready = tw.path("player.pid");
    // The shell ignores TERM, writes its pid to the file given as $0, reads the encoder's stream
    // and then sleeps, so it stays even after its input has ended. The trap is set before the pid
    // is written: once the file has content, a request to end can no longer stop the shell.
    command.pipeArguments = {"-c", "trap '' TERM; echo $$ > \"$0\"; cat > /dev/null; sleep 600", ready};
    // The first round leaves the hard end to the preview's own grace period, the second destroys
    // the preview while both processes are still closing.
    for (const bool destroyEarly : {false, true}) {
        // The file of the first round would otherwise end the wait of the second before its player
        // has set the trap.
        QFile::remove(ready);
        auto preview = std::make_unique<PreviewPlayer>();
        bool timerFired = false;
        // Fires only when the event loop turns, which would not happen if Start() or the wait held
        // the loop up.
        QTimer::singleShot(0, [&] { timerFired = true; });
        preview->Start(command, tw.workspace.folders.TempDir);
        // Start() has returned before the player could even begin; the loop
        // then turns (the timer fires) while the player gets going.
        ASSERT_TRUE(QTest::qWaitFor([&] { return timerFired && QFileInfo(ready).size() > 0; }, playerWaitMs))
            << "the event loop did not turn while the preview started";
        const qint64 playerPid = preview->PlayerPid();
        const qint64 encoderPid = preview->EncoderPid();
        preview->Close();
        EXPECT_FALSE(preview->IsPlaying());
        EXPECT_TRUE(ProcessAlive(playerPid)) << "Close() did not wait for the stubborn player";
        // Both the player and the encoder count as closing, since no event has been handled since
        // Close() that could take either off.
        EXPECT_EQ(preview->ClosingCount(), 2);
        if (destroyEarly)
            preview.reset();
        EXPECT_TRUE(AllEnded({playerPid, encoderPid}, playerWaitMs));
        // After an early destruction there is no preview left to ask; the ended pids are the whole
        // proof then.
        if (!destroyEarly) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return preview->ClosingCount() == 0; }, playerWaitMs));
        }
    }
}

namespace {
// Zero bytes become spaces, so a test can look for an option together with its value, such as " -i
// " and a path. A process that has gone gives an empty text, which fails the checks that look for
// the intro.
QString CommandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).replace(QChar(0), u' ')
                                          : QString();
}
} // namespace

// The preview plays the joined result: the same graph, piped into the player;
// the intro's own preview button plays the clip alone.
TEST_F(Preview, PlaysTheIntroJoinedAndTheIntroOnItsOwn)
{
    // A copy of the other clip serves as the intro. It has to be in the folder before the list is
    // filled with it.
    const QString intro = tw.workspace.folders.IntroDir + "opening.mp4";
    ASSERT_TRUE(QFile::copy(otherClip->Caption, intro));
    form->SettingsPages->Libraries.FillIntroList(intro);
    form->VideoList->Videos().Append(*longClip);
    form->actRenderPreview->trigger();
    waitForPlayer();
    const QString joined = CommandLineOf(player().EncoderPid());
    // n=2 stands for two joined parts, the intro and the clip, with one video stream and no audio
    // stream out of this filter.
    EXPECT_TRUE(joined.contains(intro) && joined.contains("concat=n=2:v=1:a=0")) << joined.toStdString();
    form->Render->ClosePreview();
    // The intro's own preview uses the same title, so the old window must be gone or the next wait
    // would take it for the new one.
    EXPECT_TRUE(QTest::qWaitFor([] { return !PlayerWindowShown(); }, playerWaitMs));

    form->SettingsPages->Libraries.Intro->btnPreview->click();
    waitForPlayer();
    const QString alone = CommandLineOf(player().EncoderPid());
    // The intro is now an input of its own, and without a concat filter nothing is joined to it.
    EXPECT_TRUE(alone.contains(" -i " + intro) && !alone.contains("concat")) << alone.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    form->Render->ClosePreview();
    EXPECT_TRUE(QTest::qWaitFor([] { return !PlayerWindowShown(); }, playerWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player().ClosingCount() == 0; }, playerWaitMs));
}
