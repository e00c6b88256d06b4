#include "encoding/Presets.h"
#include "encoding/RenderSettingsText.h"
#include "tests/support/CliProcess.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tests/support/XvfbSession.h"
#include "tools/LineList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The window program as a user meets it: a real X server with a window
// manager (openbox, when installed), the program started anew for every
// step, a scripted user in the stand-in choosing, saving and rendering.
class PresetProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xvfb.ok());
        const QString openbox = QStandardPaths::findExecutable("openbox");
        if (!openbox.isEmpty()) {
            windowManager.setProgram(openbox);
            windowManager.setArguments({"--sm-disable"});
            windowManager.start();
        }
        QDir().mkpath(tw.path("out"));
        QDir().mkpath(tw.path("in"));
        source = tw.path("in/tatil.mp4");
        ASSERT_TRUE(TestMedia::MakeClip(source, 1, true, "160x120"));
    }
    void TearDown() override
    {
        if (windowManager.state() != QProcess::NotRunning) {
            windowManager.terminate();
            windowManager.waitForFinished(5000);
        }
    }

    // Runs one role to its end; what it printed to standard output.
    QString run(const QString &role, const QStringList &files = {}, const QString &set = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", xvfb.display());
        environment.insert("KALVESTA_STANDIN", role);
        environment.insert("KALVESTA_STANDIN_PRESET", preset);
        environment.insert("KALVESTA_STANDIN_SET", set);
        environment.insert("KALVESTA_STANDIN_OUTPUT", tw.path("out"));
        const CliResult result =
            RunProgram(QStringLiteral(KALVESTA_STANDIN_PATH), QString(), files, environment, 180000);
        EXPECT_EQ(result.exitCode, 0) << role.toStdString() << ": " << result.err.toStdString();
        return result.out;
    }
    static QStringList linesOf(const QString &out, const QString &kind)
    {
        QStringList found;
        for (const QString &line : out.split(u'\n'))
            if (line.startsWith(kind + u'\t'))
                found << line.mid(kind.size() + 1);
        return found;
    }

    XvfbSession xvfb;
    QProcess windowManager;
    TestWorkspace tw;
    QString source;
    const QString preset = QStringLiteral("Düğün Klibi");
};

} // namespace

// Saved in one run of the program, picked and rendered in the next; marked,
// it is where a later start begins; damaged, it is refused with its reason.
// The file renders the same through `kalvesta-cli render --settings`.
TEST_F(PresetProgram, SavedPresetOutlivesARestartAndRendersAsFromTheShell)
{
    const QString values = "cbRenderScale=6;cbBitrate=300;cbFlipVideo=1;cbPreset=1;cbSepia=1;edTimeEnd=0;"
                           "tbSaturation=15";
    run("preset-save", {}, values);
    const QString file = Presets::FilePath(tw.workspace.folders, preset);
    ASSERT_TRUE(QFile::exists(file));
    RenderSettings expected;
    for (const QString &assignment : values.split(u';'))
        SetRenderSetting(expected, assignment, LibraryPictureItems(tw.workspace.folders));
    EXPECT_EQ(ReadRenderSettings(ReadLinesFile(file), LibraryPictureItems(tw.workspace.folders)), expected);

    // A restart begins from the defaults (nothing marked); choosing the preset renders with it.
    EXPECT_EQ(linesOf(run("settings"), "setting"), WriteRenderSettings(RenderSettings{}));
    const QString out = run("preset-render", {source});
    EXPECT_TRUE(linesOf(out, "message").isEmpty()) << out.toStdString();
    const QStringList commands = linesOf(out, "command");
    ASSERT_EQ(commands.size(), 1) << out.toStdString();
    const QString windowOutput = tw.path("out/tatil.mp4");
    const QString summary = TestMedia::Probe(windowOutput, "stream=codec_type,width,height");
    EXPECT_TRUE(summary.contains("height=240")) << summary.toStdString();

    // The same file from the shell: the same command, the same video.
    const CliResult command = RunCli({"command", "--output", tw.path("out"), "--settings", file, source});
    ASSERT_EQ(command.exitCode, 0) << command.err.toStdString();
    EXPECT_EQ(command.out.trimmed(), commands.first().trimmed());
    QDir().mkpath(tw.path("shell"));
    const CliResult render = RunCli({"render", "--output", tw.path("shell"), "--settings", file, source});
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    EXPECT_EQ(TestMedia::Probe(tw.path("shell/tatil.mp4"), "stream=codec_type,width,height"), summary);

    // Marked for every start: the next start begins from it.
    EXPECT_TRUE(linesOf(run("preset-mark"), "message").isEmpty());
    const QString marked = run("settings");
    EXPECT_EQ(linesOf(marked, "setting"), WriteRenderSettings(expected));
    EXPECT_EQ(linesOf(marked, "chosen"), QStringList{preset});

    // Damaged: refused with its reason, and the start keeps the defaults.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    const QByteArray text = damaged.readAll().replace("size=240p", QStringLiteral("size=kırk").toUtf8());
    damaged.resize(0);
    damaged.seek(0);
    damaged.write(text);
    damaged.close();
    const QString refused = run("settings");
    const QStringList messages = linesOf(refused, "message");
    ASSERT_EQ(messages.size(), 1) << refused.toStdString();
    EXPECT_TRUE(messages[0].startsWith("\"" + preset + "\" hazır ayarı uygulanamadı:"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("size=kırk")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("listede böyle bir öğe yok")) << messages[0].toStdString();
    EXPECT_EQ(linesOf(refused, "setting"), WriteRenderSettings(RenderSettings{}));
}
