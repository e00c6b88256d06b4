/*
 * Runs the command-line program as a process of its own with the "probe" command and checks its
 * output, messages and exit code. Each file found gives one line of seven tab-separated columns:
 * the path as typed, duration, type, size, resolution, sound and dynamic range. The exit code is 0
 * when every file was found, 1 when one is missing, and 2 when the tool or the arguments are
 * lacking. Most tests go through RunPointLocaleCli, which fixes the locale of the child process.
 */
#include "tests/support/CliProcess.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"
#include "tests/videolist/ProbeClips.h"
#include "videolist/MediaProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The point locale keeps the size texts predictable.
CliResult RunPointLocaleCli(const QString &folder, const QStringList &arguments)
{
    // Starts from the whole system environment, so PATH and the like stay; LC_ALL is changed for
    // the child alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    return RunCliIn(folder, arguments, environment);
}

TEST(ProbeCli, PrintsOneTabSeparatedLinePerFile)
{
    TestWorkspace work;
    ASSERT_TRUE(TestMedia::MakeClip(work.path("clip.mp4"), 2, true, "320x240"));
    ASSERT_TRUE(TestMedia::MakeClip(work.path("MUTE.MKV"), 1, false, "160x120"));
    // The expected size text is worked out in this process, so it needs the same decimal point as
    // the child, whose locale is set apart.
    QLocale::setDefault(QLocale::c());
    const QString sizeText = SizeText(QFileInfo(work.path("clip.mp4")).size());
    QLocale::setDefault(QLocale::system());

    // The missing file stands between two good ones: it must cost the exit code 0 but not the line
    // of the file after it. One path is relative and one absolute, since the first column repeats
    // what was typed.
    const CliResult run =
        RunPointLocaleCli(work.root(), {"probe", "clip.mp4", "missing.mp4", work.path("MUTE.MKV")});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    const QStringList first = lines[0].split(u'\t');
    ASSERT_EQ(first.size(), 7);
    EXPECT_EQ(first[0], "clip.mp4");
    EXPECT_EQ(first.mid(1, 2), (QStringList{"00:00:02", "mp4"}));
    EXPECT_EQ(first[3], sizeText);
    EXPECT_EQ(first.mid(4), (QStringList{"320x240", "audio", "sdr"}));
    const QStringList second = lines[1].split(u'\t');
    EXPECT_EQ(second[0], work.path("MUTE.MKV"));
    EXPECT_EQ(second.mid(4), (QStringList{"160x120", "noaudio", "sdr"}));
    EXPECT_EQ(run.err, "Dosya bulunamadı: missing.mp4\n");
}

// A phone clip stored 1920x1080 with a quarter turn in its display matrix is
// watched upright, 1080x1920: the probe line says so, as the list does.
TEST(ProbeCli, PrintsTheSizeAsTheViewerSeesIt)
{
    TestWorkspace work;
    // One frame is enough, since the test looks at type and size and not at the duration.
    const QStringList oneFrame = {"-frames:v", "1", "-c:v", "libx264", "-preset", "ultrafast"};
    ASSERT_TRUE(ProbeClips::MakeWith(work.path("landscape.mp4"),
                                     QStringList{"-f", "lavfi", "-i", "color=s=1920x1080"} + oneFrame));
    // Copies the stream of landscape.mp4, which must be made first; the stored picture stays
    // 1920x1080.
    ASSERT_TRUE(ProbeClips::MakeWith(work.path("IMG_0001.MOV"), {"-i", work.path("landscape.mp4"), "-c",
                                                                 "copy", "-metadata:s:v", "rotate=90"}));
    ASSERT_TRUE(
        ProbeClips::MakeWith(work.path("pal.mpg"), {"-f", "lavfi", "-i", "color=s=720x576", "-vf",
                                                    "setsar=16/15", "-frames:v", "1", "-c:v", "mpeg2video"}));
    const CliResult run =
        RunPointLocaleCli(work.root(), {"probe", "landscape.mp4", "IMG_0001.MOV", "pal.mpg"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    // The last clip has a sample aspect of 16/15, yet 720x576 is expected: a turn changes the
    // printed size, the sample aspect does not.
    const QStringList sizes = {"1920x1080", "1080x1920", "720x576"};
    const QStringList types = {"mp4", "MOV", "mpg"};
    for (int i = 0; i < 3; ++i) {
        // section() counts columns from 0, so 2 is the type and 4 the resolution.
        EXPECT_EQ(lines[i].section(u'\t', 2, 2), types[i]) << lines[i].toStdString();
        EXPECT_EQ(lines[i].section(u'\t', 4, 4), sizes[i]) << lines[i].toStdString();
    }
}

// Phone HDR video, PQ (HDR10) or HLG, is named so in the last column.
TEST(ProbeCli, NamesHdrSources)
{
    TestWorkspace work;
    // The transfer is the one thing that varies. The bt709 clip is also 10-bit with bt2020
    // primaries and must still read "sdr", so neither bit depth nor primaries may decide.
    const auto hdr = [](const QString &transfer) {
        return QStringList{
            "-f",           "lavfi",
            "-i",           "color=s=64x64",
            "-frames:v",    "1",
            "-pix_fmt",     "yuv420p10le",
            "-c:v",         "libx265",
            "-x265-params", "log-level=error:colorprim=bt2020:colormatrix=bt2020nc:transfer=" + transfer};
    };
    ASSERT_TRUE(ProbeClips::MakeWith(work.path("pq.mp4"), hdr("smpte2084")));
    ASSERT_TRUE(ProbeClips::MakeWith(work.path("hlg.mov"), hdr("arib-std-b67")));
    ASSERT_TRUE(ProbeClips::MakeWith(work.path("sdr.mp4"), hdr("bt709")));
    const CliResult run = RunPointLocaleCli(work.root(), {"probe", "pq.mp4", "hlg.mov", "sdr.mp4"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    const QStringList kinds = {"hdr", "hdr", "sdr"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].section(u'\t', 6), kinds[i]) << lines[i].toStdString();
}

// The size column is left out of the comparison: the expected start ends with the tab after the
// type.
TEST(ProbeCli, AllFoundExitsZero)
{
    TestWorkspace work;
    ASSERT_TRUE(TestMedia::MakeClip(work.path("clip.mp4"), 1, true, "160x120"));
    const CliResult run = RunPointLocaleCli(work.root(), {"probe", work.path("clip.mp4")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(work.path("clip.mp4") + "\t00:00:01\tmp4\t"));
    EXPECT_TRUE(run.err.isEmpty());
}

// The probes run side by side; a file that takes ffprobe long still gets its
// line first when it is named first, and a missing file its message in place.
TEST(ProbeCli, LinesKeepTheArgumentOrderWhenTheFirstFileIsSlow)
{
    TestWorkspace work;
    // Delays ffprobe by two seconds when its first argument, the source path, contains "slow".
    // Printing lines as the probes finish would put the quick files first and fail the test.
    ASSERT_TRUE(work.WrapProbe(QStringLiteral("case \"$1\" in *slow*) sleep 2 ;; esac")));

    QStringList arguments{"probe", "slow.mp4"};
    QStringList expected{"slow.mp4"};
    ASSERT_TRUE(TestMedia::MakeClip(work.path("slow.mp4"), 1, true, "160x120"));
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("quick%1.mkv").arg(i);
        // Copies of an mp4 under .mkv names are still read, as ffprobe goes by the content. The
        // copies are thus alike, and every line must end the same way.
        ASSERT_TRUE(QFile::copy(work.path("slow.mp4"), work.path(name)));
        arguments << name;
        expected << name;
        // Goes into the arguments but not into the expected lines: a missing file has its message
        // on the error output and no line of its own.
        if (i == 2)
            arguments << "missing.mp4";
    }
    const CliResult run = RunPointLocaleCli(work.root(), arguments);
    EXPECT_EQ(run.exitCode, 1);
    QStringList printed;
    for (const QString &line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
        printed << line.section(u'\t', 0, 0);
        EXPECT_TRUE(line.endsWith("\t160x120\taudio\tsdr")) << line.toStdString();
    }
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(run.err, "Dosya bulunamadı: missing.mp4\n");
}

TEST(ProbeCli, SaysWhatIsMissing)
{
    TestWorkspace bare(false);
    // A copy of the program with no tools installed beside it and none in Bin/.
    const QString lonely = CopyCliWithoutTools(bare.path("prefix"));
    ASSERT_FALSE(lonely.isEmpty());
    // x.mp4 does not exist either, but the code must be 2 and not the 1 of a missing file: the
    // lack of the tool is reported first.
    const CliResult noTools = RunCliProgram(lonely, bare.root(), {"probe", "x.mp4"});
    EXPECT_EQ(noTools.exitCode, 2);
    // Which tool, where it was looked for, what to do.
    EXPECT_TRUE(noTools.err.contains("ffprobe aracı bulunamadı")) << noTools.err.toStdString();
    EXPECT_TRUE(noTools.err.contains(bare.workspace.folders.BinDir)) << noTools.err.toStdString();
    EXPECT_TRUE(noTools.err.contains(bare.path("prefix") + "/lib/kalvesta/")) << noTools.err.toStdString();
    EXPECT_TRUE(noTools.err.contains("yeniden kurun")) << noTools.err.toStdString();
    // This is the normal program again, called without files: wrong usage shares the code 2, and
    // the message tells the two apart.
    const CliResult noFiles = RunPointLocaleCli(bare.root(), {"probe"});
    EXPECT_EQ(noFiles.exitCode, 2);
    EXPECT_TRUE(noFiles.err.contains("usage")) << noFiles.err.toStdString();
}

} // namespace
