#include "render/OutputClaim.h"
#include "render/OutputSwap.h"
#include "tests/render/RenderTestKit.h"
#include "tests/support/ByteNames.h"
#include "tests/support/CliProcess.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tools/FileNameCodec.h"
#include "tools/FileStatus.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace RenderTestKit;

// kalvesta-cli with sources as people and file systems make them: names
// that are no UTF-8, and names of things that are no file to read.

namespace {

constexpr uid_t nobody = 65534;

// A name with a Latin-1 "ı" and a byte that starts no character, as an old
// archive or a memory card leaves it.
const QByteArray oddName = "tatil \xFD\xFF.mp4";
// How the command line prints it.
const QString oddPrinted = QStringLiteral("tatil \\xfd\\xff.mp4");

int OpenToAll(const char *path, const struct stat *, int, struct FTW *)
{
    ::chmod(path, 0777);
    return 0;
}

class OddSourcesCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(in());
        QDir().mkpath(out());
    }
    // The names made by their bytes go before the work area's own removal.
    void TearDown() override { RemoveTree(in()); }

    QString in() const { return tw.path("in"); }
    QString out() const { return tw.path("out"); }
    QString odd(const QString &folder) const
    {
        return FileNameFromBytes(FileNameBytes(folder) + '/' + oddName);
    }
    QString clip(const QString &name, double seconds, bool withAudio = true) const
    {
        const QString path = in() + u'/' + name;
        EXPECT_TRUE(TestMedia::MakeClip(path, seconds, withAudio, "160x120"));
        return path;
    }
    QStringList renderArguments() const
    {
        return {"render", "--output", out(), "--set", "cbRenderScale=6", "--set", "cbBitrate=500"};
    }

    TestWorkspace tw;
};

// The output written for a source is a video of the source's length.
void ExpectVideoOfSeconds(const QString &path, double seconds)
{
    ASSERT_EQ(KindOf(path), PathKind::RegularFile) << FileNameBytes(path).toStdString();
    EXPECT_TRUE(ProbeSummary(path).contains("codec_type=video")) << FileNameBytes(path).toStdString();
    EXPECT_NEAR(ProbeSeconds(path), seconds, 0.2);
}

} // namespace

// A source whose name is not UTF-8 is probed, gets its command and is
// rendered into an output of the same bytes; the terminal sees \xHH.
TEST_F(OddSourcesCli, NameThatIsNoUtf8WorksFromProbeToRender)
{
    const QString source = odd(in());
    ASSERT_TRUE(TestMedia::MakeClip(source, 1, true, "160x120"));
    ASSERT_EQ(KindOf(source), PathKind::RegularFile);
    const QString other = clip("other.mp4", 1);

    const CliResult probe = RunCli({"probe", source, other});
    EXPECT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    EXPECT_TRUE(probe.out.startsWith(in() + u'/' + oddPrinted + "\t00:00:01\tmp4\t"))
        << probe.out.toStdString();
    EXPECT_EQ(probe.out.count(u'\n'), 2);

    // The printed line, run by a shell, writes the file of those bytes.
    const QString commandFolder = tw.path("command");
    QDir().mkpath(commandFolder);
    const CliResult command =
        RunCli({"command", "--output", commandFolder, "--set", "cbRenderScale=6", source});
    ASSERT_EQ(command.exitCode, 0) << command.err.toStdString();
    EXPECT_TRUE(command.out.contains("tatil \\375\\377.mp4")) << command.out.toStdString();
    const CliResult shell = RunProgram("/bin/sh", QString(), {"-c", command.out.trimmed()});
    EXPECT_EQ(shell.exitCode, 0) << shell.err.toStdString();
    ExpectVideoOfSeconds(odd(commandFolder), 1);

    const CliResult render = RunCli(renderArguments() + QStringList{source, other});
    EXPECT_EQ(render.exitCode, 0) << render.err.toStdString();
    EXPECT_TRUE(render.err.contains(in() + u'/' + oddPrinted + " tamam 100%")) << render.err.toStdString();
    EXPECT_TRUE(render.err.contains("-> " + out() + u'/' + oddPrinted)) << render.err.toStdString();
    ExpectVideoOfSeconds(odd(out()), 1);
    ExpectVideoOfSeconds(out() + "/other.mp4", 1);

    // The numbered name keeps the bytes; a taken name is told escaped.
    const CliResult renamed = RunCli(renderArguments() + QStringList{"--existing", "rename", source});
    EXPECT_EQ(renamed.exitCode, 0) << renamed.err.toStdString();
    ExpectVideoOfSeconds(FileNameFromBytes(FileNameBytes(out()) + "/tatil \xFD\xFF (2).mp4"), 1);
    const CliResult skipped = RunCli(renderArguments() + QStringList{"--existing", "skip", source});
    EXPECT_EQ(skipped.exitCode, 0) << skipped.err.toStdString();
    EXPECT_TRUE(skipped.err.contains(in() + u'/' + oddPrinted +
                                     " atlandı: Çıktı dosyası zaten var: " + out() + u'/' + oddPrinted))
        << skipped.err.toStdString();
    RemoveTree(commandFolder);
    RemoveTree(out());
}

// A damaged source whose name is not UTF-8 keeps its doubtful output under
// the name's own bytes: its name when free, else the next free one, never
// over the earlier file.
TEST_F(OddSourcesCli, OutputKeptOfADamagedSourceKeepsTheNamesBytes)
{
    const QString source = odd(in());
    ASSERT_TRUE(MakeHalfClip(in() + "/half.mp4", 4));
    ASSERT_EQ(::rename(FileNameBytes(in() + "/half.mp4").constData(), FileNameBytes(source).constData()), 0);
    const QString kept = odd(out());
    const QString second = FileNameFromBytes(FileNameBytes(out()) + "/tatil \xFD\xFF (2).mp4");
    struct stat first = {};
    for (const QString &output : {kept, second}) {
        const CliResult render = RunCli(renderArguments() + QStringList{source});
        EXPECT_EQ(render.exitCode, 1) << render.err.toStdString();
        EXPECT_TRUE(render.err.contains(in() + u'/' + oddPrinted + " eksik")) << render.err.toStdString();
        const QString printed =
            out() + (output == kept ? "/tatil \\xfd\\xff.mp4" : "/tatil \\xfd\\xff (2).mp4");
        EXPECT_TRUE(render.err.contains("Çıkış dosyası saklandı: " + printed + "\n"))
            << render.err.toStdString();
        ASSERT_EQ(KindOf(output), PathKind::RegularFile) << FileNameBytes(output).toStdString();
        EXPECT_TRUE(ProbeSummary(output).contains("codec_type=video"));
        EXPECT_GT(ProbeSeconds(output), 0.5);
        EXPECT_LT(ProbeSeconds(output), 3.5);
        // Nothing under a name whose odd bytes were replaced.
        EXPECT_EQ(KindOf(out() + QStringLiteral("/tatil \uFFFD\uFFFD.mp4")), PathKind::Missing);
        // The second run leaves the first one's output as it was.
        struct stat now = {};
        ASSERT_EQ(::stat(FileNameBytes(kept).constData(), &now), 0);
        if (output == kept)
            first = now;
        EXPECT_EQ(now.st_ino, first.st_ino);
        EXPECT_EQ(now.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
    }
    RemoveTree(out());
}

// An output folder whose name is not UTF-8 takes the outputs, the doubtful
// one kept as in any folder; `command` names it too.
TEST_F(OddSourcesCli, OutputFolderNamedWithBytesThatAreNoUtf8TakesTheOutputs)
{
    const QString folder = FileNameFromBytes(FileNameBytes(out()) + "/arşiv \xFD");
    ASSERT_EQ(::mkdir(FileNameBytes(folder).constData(), 0755), 0);
    const QString whole = clip("whole.mp4", 1);
    ASSERT_TRUE(MakeHalfClip(in() + "/half.mp4", 4));
    const CliResult render =
        RunCli({"render", "--output", folder, "--set", "cbRenderScale=6", in() + "/half.mp4", whole});
    EXPECT_EQ(render.exitCode, 1) << render.err.toStdString();
    const QString printed = out() + "/arşiv \\xfd/";
    EXPECT_TRUE(render.err.contains(whole + " tamam 100%")) << render.err.toStdString();
    EXPECT_TRUE(render.err.contains("Çıkış dosyası saklandı: " + printed + "half.mp4\n"))
        << render.err.toStdString();
    ExpectVideoOfSeconds(folder + "/whole.mp4", 1);
    ASSERT_EQ(KindOf(folder + "/half.mp4"), PathKind::RegularFile);
    EXPECT_LT(ProbeSeconds(folder + "/half.mp4"), 3.5);

    const CliResult command = RunCli({"command", "--output", folder, whole});
    EXPECT_EQ(command.exitCode, 0) << command.err.toStdString();
    EXPECT_TRUE(command.out.contains("arşiv \\375/whole.mp4")) << command.out.toStdString();
    RemoveTree(out());
}

// In an output folder whose name is not UTF-8, what a killed run left is swept
// as in any folder: its temporary output goes, and its claim no longer pushes
// the output's name on to " (2)".
TEST_F(OddSourcesCli, LeftoversInAFolderNamedWithBytesThatAreNoUtf8AreSwept)
{
    const QString folder = FileNameFromBytes(FileNameBytes(out()) + "/arşiv \xFD");
    ASSERT_EQ(::mkdir(FileNameBytes(folder).constData(), 0755), 0);
    const qint64 ended = EndedPid();
    ASSERT_GT(ended, 0);
    const QString temporary =
        folder + QStringLiteral("/.kv-%1-%2-0000000d.mp4").arg(ThisHostTag()).arg(ended);
    const QString claim = ClaimPath(folder + "/whole.mp4");
    const auto write = [](const QString &path, const QByteArray &bytes) {
        const int fd = ::open(FileNameBytes(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << FileNameBytes(path).toStdString();
        EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    };
    write(temporary, "partial");
    write(claim, (ThisHostTag() + QStringLiteral(" %1\n").arg(ended)).toUtf8());
    const QString whole = clip("whole.mp4", 1);

    const CliResult render =
        RunCli({"render", "--output", folder, "--existing", "rename", "--set", "cbRenderScale=6", whole});
    EXPECT_EQ(render.exitCode, 0) << render.err.toStdString();
    EXPECT_TRUE(render.err.contains("-> " + out() + "/arşiv \\xfd/whole.mp4\n")) << render.err.toStdString();
    ExpectVideoOfSeconds(folder + "/whole.mp4", 1);
    EXPECT_EQ(KindOf(folder + "/whole (2).mp4"), PathKind::Missing);
    EXPECT_EQ(KindOf(temporary), PathKind::Missing);
    EXPECT_EQ(KindOf(claim), PathKind::Missing);
    RemoveTree(out());
}

// What is no file to read is never opened (a FIFO or /dev/zero would hold
// ffprobe for ever) and is left out with its own reason; a file without a
// picture too; the rest of the batch runs. As root every file is readable,
// so the run is made as nobody there.
TEST_F(OddSourcesCli, WhatIsNoVideoFileIsLeftOutWithItsReasonAndTheRestRuns)
{
    const QString good = clip("good.mp4", 1);
    const QString sound = in() + "/sound.mp4";
    ASSERT_EQ(
        RunProgram("ffmpeg", {}, {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", sound}).exitCode, 0);
    const QString secret = clip("secret.mp4", 1);
    ASSERT_TRUE(QFile::setPermissions(secret, QFileDevice::WriteOwner));
    ASSERT_TRUE(QDir().mkdir(in() + "/folder.mp4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(in() + "/pipe.mp4").constData(), 0666), 0);
    ASSERT_TRUE(QFile::link("loop2.mp4", in() + "/loop1.mp4"));
    ASSERT_TRUE(QFile::link("loop1.mp4", in() + "/loop2.mp4"));
    const QStringList files{
        in() + "/folder.mp4", in() + "/pipe.mp4", "/dev/zero", in() + "/loop1.mp4", secret, sound, good};
    const QStringList reasons{"bir klasör, video dosyası değil",
                              "bir FIFO (adlandırılmış boru), video dosyası değil",
                              "bir aygıt dosyası, video dosyası değil",
                              "sembolik bağlantılar döngü oluşturuyor, dosyaya ulaşılamıyor",
                              "okuma izni yok",
                              "Bu dosyada görüntü yok."};

    QString program = QStringLiteral(KALVESTA_CLI_PATH);
    QStringList prefix;
    if (::geteuid() == 0) {
        ::nftw(QFile::encodeName(tw.root()).constData(), OpenToAll, 16, FTW_PHYS);
        ASSERT_TRUE(QFile::setPermissions(secret, QFileDevice::WriteOwner));
        prefix = QStringList{"--reuid=" + QString::number(nobody), "--regid=" + QString::number(nobody),
                             "--clear-groups", "--", program};
        program = QStringLiteral("/usr/bin/setpriv");
    }
    const CliResult result = RunProgram(program, QString(), prefix + renderArguments() + files);
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    for (int i = 0; i < reasons.size(); ++i)
        EXPECT_TRUE(result.err.contains(files[i] + " atlandı: " + reasons[i])) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(good + " tamam 100%")) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("matches no streams")) << result.err.toStdString();
    EXPECT_EQ(FolderNames(out()), QStringList{"good.mp4"});
    ExpectVideoOfSeconds(out() + "/good.mp4", 1);

    // probe tells each in its place and goes on; a missing file is as ever.
    const CliResult probe = RunProgram(
        program, QString(), prefix + QStringList{"probe", in() + "/pipe.mp4", in() + "/gone.mp4", good});
    EXPECT_EQ(probe.exitCode, 1);
    EXPECT_TRUE(probe.err.contains(in() + "/pipe.mp4 atlandı: " + reasons[1])) << probe.err.toStdString();
    EXPECT_TRUE(probe.err.contains("Dosya bulunamadı: " + in() + "/gone.mp4")) << probe.err.toStdString();
    EXPECT_TRUE(probe.out.startsWith(good + "\t00:00:01")) << probe.out.toStdString();
}

// command has one file: one that cannot give a video stops it, naming why;
// a missing one is "Dosya bulunamadı" as before. An audio file whose only
// picture is its cover has a picture and gets its command.
TEST_F(OddSourcesCli, CommandRefusesWhatGivesNoVideo)
{
    const QString sound = in() + "/sound.m4a";
    ASSERT_EQ(
        RunProgram("ffmpeg", {}, {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", sound}).exitCode, 0);
    const QString cover = in() + "/cover.mp3";
    ASSERT_EQ(RunProgram("ffmpeg", {},
                         {"-v",
                          "error",
                          "-f",
                          "lavfi",
                          "-i",
                          "sine=duration=1",
                          "-f",
                          "lavfi",
                          "-i",
                          "color=red:size=64x64:duration=0.04",
                          "-map",
                          "0:a",
                          "-map",
                          "1:v",
                          "-frames:v",
                          "1",
                          "-c:v",
                          "mjpeg",
                          "-disposition:v:0",
                          "attached_pic",
                          cover})
                  .exitCode,
              0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(in() + "/pipe.mkv").constData(), 0600), 0);
    struct Case
    {
        QString file;
        int exitCode;
        QString message;
    };
    const Case cases[] = {
        {in() + "/pipe.mkv", 2, in() + "/pipe.mkv: bir FIFO (adlandırılmış boru), video dosyası değil"},
        {in(), 2, in() + ": bir klasör, video dosyası değil"},
        {sound, 2, sound + ": Bu dosyada görüntü yok."},
        {in() + "/gone.mp4", 2, "Dosya bulunamadı: " + in() + "/gone.mp4"},
        {cover, 0, QString()},
    };
    for (const Case &c : cases) {
        const CliResult result = RunCli({"command", "--output", out(), c.file});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.file.toStdString() << result.err.toStdString();
        if (c.message.isEmpty())
            EXPECT_TRUE(result.out.contains(cover)) << result.out.toStdString();
        else
            EXPECT_EQ(result.err.trimmed(), "kalvesta-cli command: " + c.message);
    }
}
