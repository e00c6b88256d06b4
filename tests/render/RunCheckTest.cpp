#include "render/RunCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

VideoEntry Entry(double seconds, int width = 320, int height = 240, int rotation = 0)
{
    VideoEntry entry;
    entry.Caption = "/in/clip.mp4";
    entry.seconds = seconds;
    entry.width = width;
    entry.height = height;
    entry.rotation = rotation;
    return entry;
}

// A video codec its container cannot hold, or HDR kept with H.264; with a
// sound ("Ses") beside it.
RenderSettings Codec(int codec, const char *container, int hdr = 0, int audio = 0)
{
    RenderSettings settings;
    settings.cbVideoCodec = codec;
    settings.cbExtension = QLatin1String(container);
    settings.cbHdr = hdr;
    settings.cbAudio = audio;
    return settings;
}

VideoEntry Sounding(VideoEntry entry)
{
    entry.audioStreams = {AudioStream{QStringLiteral("aac")}};
    return entry;
}

RenderSettings SoundOnly(RenderSettings settings)
{
    settings.cbEraseVideo = true;
    return settings;
}

RenderSettings Sound(const char *container, int audio)
{
    RenderSettings settings;
    settings.cbExtension = QString::fromLatin1(container);
    settings.cbAudio = audio;
    return settings;
}

RenderSettings Cut(int start, int end, int cropWidth = 0, int cropHeight = 0)
{
    RenderSettings settings;
    settings.edTimeStart = start;
    settings.edTimeEnd = end;
    settings.edCropLeft = cropWidth;
    settings.edCropTop = cropHeight;
    return settings;
}

struct ProblemCase
{
    const char *what;
    VideoEntry entry;
    RenderSettings settings;
    const char *reason; // a part of the reason; empty: no problem
};

void Touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
}

} // namespace

TEST(RunCheck, EntriesThatCanGiveNoOutput)
{
    VideoEntry unreadable = Entry(0, 0, 0);
    unreadable.readable = false;
    const ProblemCase cases[] = {
        {"unreadable", unreadable, Cut(0, 0), "okunamadı"},
        {"start cut past the end", Entry(12), Cut(30, 0), "Baştan kesilen süre (30 saniye)"},
        {"start cut of the whole length", Entry(12), Cut(12, 0), "kadar ya da daha uzun"},
        {"start and end cover it exactly", Entry(12), Cut(5, 7), "tamamını"},
        {"one frame left", Entry(12.04), Cut(5, 7), ""},
        {"negative cuts count as none", Entry(2), Cut(-5, -9), ""},
        {"end cut of an unknown length", Entry(0), Cut(0, 1), "bilinmediği"},
        {"crop the whole width", Entry(12), Cut(0, 0, 320, 0), "genişlik"},
        {"crop more than the height", Entry(12), Cut(0, 0, 0, 99999), "yükseklik"},
        {"one pixel of width left", Entry(12), Cut(0, 0, 319, 0), "2 pikselden az"},
        {"one pixel of height left", Entry(12), Cut(0, 0, 0, 239), "yükseklik"},
        {"two pixels left", Entry(12), Cut(0, 0, 318, 238), ""},
        {"negative crop", Entry(12), Cut(0, 0, -400, -400), ""},
        // A phone clip stored 1920x1080 with a quarter turn is 1080 wide upright.
        {"upright width of a turned clip", Entry(12, 1920, 1080, 90), Cut(0, 0, 1080, 0), "1080 piksel"},
        {"upright height of a turned clip", Entry(12, 1920, 1080, 270), Cut(0, 0, 0, 1200), ""},
        {"unknown size", Entry(12, 0, 0), Cut(0, 0, 5000, 5000), ""},
        {"trim and crop together", Entry(3), Cut(3, 0, 320, 0), "genişlik"},
        // Settings no source can escape stop every entry, with their reason.
        {"VP9 in mp4", Entry(12), Codec(3, "mp4"), "mp4 dosyası VP9 videosu taşıyamıyor"},
        {"H.264 in webm", Entry(12), Codec(0, "webm"), "webm dosyası H.264 videosu"},
        {"AV1 in webm", Entry(12), Codec(2, "webm"), ""},
        {"HDR kept with H.264", Entry(12), Codec(0, "mp4", 1), "HDR Olarak Koru H.264 ile yapılamıyor"},
        {"HDR kept with H.265", Entry(12), Codec(1, "mkv", 1), ""},
        {"sound only, no video to refuse", Sounding(Entry(12)), SoundOnly(Codec(0, "webm")), ""},
        {"Opus in avi", Entry(12), Sound("avi", 2), "Opus sesi avi kabına konamaz"},
        {"Opus in flv", Entry(12), Sound("flv", 2), "flv şu sesleri taşır: AAC, MP3"},
        {"Opus in mkv", Entry(12), Sound("mkv", 2), ""},
        {"no sound in flv", Entry(12), Sound("flv", 4), ""},
        {"MP3 in webm", Entry(12), Codec(3, "webm", 0, 3), "MP3 sesi webm kabına konamaz"},
        {"Opus in webm", Entry(12), Codec(3, "webm", 0, 2), ""},
    };
    for (const ProblemCase &c : cases) {
        const QString reason = EntryProblemText(c.entry, c.settings);
        if (*c.reason == 0)
            EXPECT_TRUE(reason.isEmpty()) << c.what << ": " << reason.toStdString();
        else
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason)))
                << c.what << ": " << reason.toStdString();
    }
    EXPECT_TRUE(EntryProblemText(Entry(3), Cut(3, 0, 320, 0)).contains(QStringLiteral("Baştan kesilen")));
    // The settings' refusals are told together, the video's first.
    const QString reason = SettingsProblemText(Codec(0, "webm", 0, 3));
    EXPECT_LT(reason.indexOf(QStringLiteral("H.264 videosu")), reason.indexOf(QStringLiteral("MP3 sesi")))
        << reason.toStdString();
    EXPECT_TRUE(reason.startsWith(QStringLiteral("webm dosyası"))) << reason.toStdString();
}

class RunPlanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        out = dir.filePath("out");
        QDir().mkpath(out);
        for (const char *name : {"a", "b", "c", "d"}) {
            VideoEntry entry = Entry(10);
            entry.Caption = dir.filePath(QStringLiteral("in/%1.mp4").arg(name));
            entries << entry;
            jobs << RenderJob{entry.Caption, {}, out + QStringLiteral("/%1.mp4").arg(name)};
        }
    }
    QString output(const QString &name) const { return out + u'/' + name; }

    QTemporaryDir dir;
    QString out;
    QList<VideoEntry> entries;
    QList<RenderJob> jobs;
};

// b cannot be read, c's and d's outputs exist, d's is read-only.
TEST_F(RunPlanTest, EachChoiceDoesWhatItSays)
{
    entries[1].readable = false;
    Touch(output("c.mp4"));
    Touch(output("d.mp4"));
    Touch(output("c (2).mp4"));
    ASSERT_TRUE(QFile::setPermissions(output("d.mp4"), QFile::ReadOwner));
    // The job for b would write "d (2).mp4" if it ran; left out, it holds no name.
    jobs[1].outputPath = output("d (2).mp4");

    const RunFindings findings = CheckRun(entries, RenderSettings{}, jobs);
    ASSERT_EQ(findings.problems.size(), 1);
    EXPECT_EQ(findings.problems[0].job, 1);
    ASSERT_EQ(findings.existing.size(), 2);
    EXPECT_EQ(findings.existing[0].job, 2);
    EXPECT_TRUE(findings.existing[0].replaceable);
    EXPECT_EQ(findings.existing[1].job, 3);
    EXPECT_FALSE(findings.existing[1].replaceable);

    struct Expected
    {
        ExistingChoice choice;
        QList<int> kept;
        QStringList outputs;
        int renamed;
    };
    const Expected cases[] = {
        // The read-only file is never replaced: it gets a new name even here.
        {ExistingChoice::Overwrite, {0, 2, 3}, {output("a.mp4"), output("c.mp4"), output("d (2).mp4")}, 1},
        {ExistingChoice::Rename, {0, 2, 3}, {output("a.mp4"), output("c (3).mp4"), output("d (2).mp4")}, 2},
        {ExistingChoice::Skip, {0}, {output("a.mp4")}, 0},
    };
    for (const Expected &c : cases) {
        const RunPlan plan = PlanRun(jobs, findings, c.choice, "mp4");
        EXPECT_EQ(plan.jobIndexes, c.kept) << int(c.choice);
        QStringList outputs;
        for (const RenderJob &job : plan.jobs)
            outputs << job.outputPath;
        EXPECT_EQ(outputs, c.outputs) << int(c.choice);
        EXPECT_EQ(plan.renamed.size(), c.renamed) << int(c.choice);
        // Only the file the user chose to overwrite may be replaced; every
        // other name is to be new when the run claims it.
        for (qsizetype i = 0; i < plan.jobs.size(); ++i)
            EXPECT_EQ(plan.jobs[i].replaceExisting,
                      c.choice == ExistingChoice::Overwrite && plan.jobs[i].outputPath == output("c.mp4"))
                << i;
        // The unreadable entry is left out whatever the choice, with its reason.
        ASSERT_FALSE(plan.skipped.isEmpty());
        EXPECT_EQ(plan.skipped[0].job, 1);
        EXPECT_TRUE(plan.skipped[0].reason.contains(QStringLiteral("okunamadı")));
    }
    const RunPlan overwrite = PlanRun(jobs, findings, ExistingChoice::Overwrite, "mp4");
    ASSERT_EQ(overwrite.renamed.size(), 1);
    EXPECT_TRUE(overwrite.renamed[0].reason.contains(QStringLiteral("salt okunur")));
    const RunPlan skip = PlanRun(jobs, findings, ExistingChoice::Skip, "mp4");
    ASSERT_EQ(skip.skipped.size(), 3);
    EXPECT_EQ(skip.skipped[2].reason, QStringLiteral("Çıktı dosyası zaten var: ") + output("d.mp4"));
}

TEST_F(RunPlanTest, NothingFoundLeavesTheRunAsItWas)
{
    const RunFindings findings = CheckRun(entries, RenderSettings{}, jobs);
    EXPECT_TRUE(findings.IsEmpty());
    const RunPlan plan = PlanRun(jobs, findings, ExistingChoice::Skip, "mp4");
    EXPECT_EQ(plan.jobs.size(), 4);
    EXPECT_TRUE(plan.skipped.isEmpty());
    EXPECT_TRUE(plan.renamed.isEmpty());
}

// A new name is never a source of the run, nor an earlier job's output; the
// names follow the jobs' order: the first free one goes to the first job.
TEST_F(RunPlanTest, NewNamesAvoidSourcesAndOtherOutputs)
{
    Touch(output("a.mp4"));
    jobs[1].sourcePath = dir.filePath("in/other/a.mov");
    jobs[1].outputPath = output("a (2).mp4"); // its output, as the collision with a.mp4 named it
    jobs[2].sourcePath = output("a (3).mp4"); // c's source lies in the output folder
    Touch(jobs[2].sourcePath);
    const RunFindings findings = CheckRun(entries, RenderSettings{}, jobs);
    ASSERT_EQ(findings.existing.size(), 1);
    const RunPlan plan = PlanRun(jobs, findings, ExistingChoice::Rename, "mp4");
    EXPECT_EQ(plan.jobs[0].outputPath, output("a (2).mp4"));
    EXPECT_EQ(plan.jobs[1].outputPath, output("a (4).mp4"));
    EXPECT_EQ(plan.renamed.size(), 1);
}
