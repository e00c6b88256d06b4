#include "render/LeftoverOutputs.h"
#include "render/OutputSwap.h"
#include "render/OutputVerdict.h"
#include "render/RenderJob.h"
#include "render/RenderJobModel.h"
#include "render/RenderProgress.h"
#include "tests/support/ProcessState.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList Names(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(OutputVerdict, WriteFailuresEmptyAndShortOutputsAreNotSound)
{
    QTemporaryDir dir;
    const QString written = dir.filePath("written.mkv");
    Write(written, QByteArray(4096, 'v'));
    const QString empty = dir.filePath("empty.mkv");
    Write(empty, {});
    const QStringList stats{
        "frame=  100 fps= 40 q=-1.0 Lsize=      44kB time=00:00:04.01 bitrate=  89.7kbits/s"};
    using Kind = OutputVerdict::Kind;
    const struct
    {
        const char *name;
        QStringList output;
        QString file;
        std::optional<double> expected, written;
        Kind kind;
        const char *reasonHolds;
    } cases[] = {
        {"complete", stats, written, 4.0, 4.01, Kind::Sound, ""},
        {"no lengths reported", stats, written, std::nullopt, std::nullopt, Kind::Sound, ""},
        // ffmpeg 5.1 exits with 0 after these for Matroska.
        {"trailer not written",
         {"Error writing trailer of /o/.kv-1-aa.mkv: No space left on device", stats[0],
          "Error closing file /o/.kv-1-aa.mkv: No space left on device"},
         written,
         4.0,
         4.01,
         Kind::Failed,
         "No space left on device"},
        {"packet not written",
         {"av_interleaved_write_frame(): Disk quota exceeded"},
         written,
         4.0,
         4.0,
         Kind::Failed,
         "Disk quota exceeded"},
        {"nothing encoded",
         {"Output file is empty, nothing was encoded (check -ss / -t / -frames parameters if used)"},
         written,
         4.0,
         4.0,
         Kind::Failed,
         "Çıkış dosyası boş"},
        {"empty file", stats, empty, 4.0, 4.01, Kind::Failed, "Çıkış dosyası boş"},
        {"file gone", stats, dir.filePath("gone.mkv"), 4.0, 4.01, Kind::Failed, "diske yazılamadı"},
        {"half of a damaged source", stats, written, 4.0, 1.76, Kind::Incomplete, "hasarlı"},
        // Within max(1 s, 5 %) of the expected length.
        {"a second short of a short clip", stats, written, 4.0, 3.0, Kind::Sound, ""},
        {"just over a second short", stats, written, 4.0, 2.9, Kind::Incomplete, "saniye"},
        {"5 % short of a long one", stats, written, 100.0, 95.0, Kind::Sound, ""},
        {"6 % short of a long one", stats, written, 100.0, 94.0, Kind::Incomplete, "saniye"},
        {"longer than expected", stats, written, 4.0, 9.0, Kind::Sound, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OutputVerdict verdict = JudgeOutput(c.output, c.file, c.expected, c.written);
        EXPECT_EQ(verdict.kind, c.kind);
        EXPECT_EQ(verdict.reason.isEmpty(), c.kind == Kind::Sound);
        EXPECT_TRUE(verdict.reason.join(u'\n').contains(QString::fromUtf8(c.reasonHolds)))
            << verdict.reason.join(u'\n').toStdString();
    }
}

TEST(OutputVerdict, WriteFailureLinesAreTakenOnceEachAndLeadTheReason)
{
    const QStringList output{"Input #0, mov", "Error writing trailer of x.mkv: No space left on device",
                             "frame= 1 time=00:00:01.00 bitrate=1",
                             "Error closing file x.mkv: No space left on device",
                             "Error writing trailer of x.mkv: No space left on device"};
    EXPECT_EQ(WriteFailureLines(output), QStringList({output[1], output[3]}));
    EXPECT_TRUE(WriteFailureLines({"Conversion failed!", "[libx264] Invalid bitrate"}).isEmpty());
    // The reason leads with a sentence and keeps to its number of lines.
    EXPECT_EQ(WriteFailureReason(output, 2), QStringList({"ffmpeg çıkış dosyasını yazamadı:", output[1]}));
    EXPECT_EQ(WriteFailureReason(output, 12).size(), 3);
    EXPECT_TRUE(WriteFailureReason({"Conversion failed!"}, 12).isEmpty());
}

TEST(RenderProgress, ExactLengthsComeFromTheDurationAndTheLastReport)
{
    const struct
    {
        const char *text;
        std::optional<double> seconds;
    } times[] = {
        {"00:00:04.60", 4.6},        {"01:02:03.5", 3723.5},      {" 00:00:01.76 ", 1.76},
        {"-00:00:00.04", -0.04},     {"100:00:00.00", 360000.0},  {"N/A", std::nullopt},
        {"00:00", std::nullopt},     {"", std::nullopt},          {"aa:00:01.00", std::nullopt},
        {"00:00:nan", std::nullopt}, {"00:00:inf", std::nullopt},
    };
    for (const auto &t : times) {
        SCOPED_TRACE(t.text);
        const std::optional<double> seconds = ExactTimeSeconds(QString::fromUtf8(t.text));
        ASSERT_EQ(seconds.has_value(), t.seconds.has_value());
        if (seconds) {
            EXPECT_NEAR(*seconds, *t.seconds, 1e-9);
        }
    }

    // 4.6 s less a second from the start at double speed: 1.8 s expected.
    RenderProgress progress(1, 0, 200);
    EXPECT_FALSE(progress.ExactExpected());
    EXPECT_FALSE(progress.LastTime());
    progress.Append(u"  Duration: 00:00:04.60, start: 0.000000, bitrate: 1200 kb/s\n");
    ASSERT_TRUE(progress.ExactExpected());
    EXPECT_NEAR(*progress.ExactExpected(), 1.8, 1e-9);
    progress.Append(u"frame=1 time=00:00:00.50 bitrate=1.0kbits/s\rframe=2 time=00:00:0");
    progress.Append(u"1.76 bitrate=1.0kbits/s\r");
    ASSERT_TRUE(progress.LastTime());
    EXPECT_NEAR(*progress.LastTime(), 1.76, 1e-9);

    // A clip shorter than half a second expects 0 whole seconds, and its
    // reports are still followed.
    RenderProgress tiny(0, 0, 100);
    tiny.Append(u"Duration: 00:00:00.20, start: 0.0\nframe=5 time=00:00:00.20 bitrate=1\r");
    EXPECT_EQ(tiny.Expected(), 0);
    EXPECT_FALSE(tiny.HasPercent());
    ASSERT_TRUE(tiny.LastTime());
    EXPECT_NEAR(*tiny.LastTime(), 0.2, 1e-9);
}

TEST(OutputNames, NamesTooLongAreCutAtACharacterBeforeNumberAndExtension)
{
    const QString turkish = QString(130, QChar(u'ş'));                        // 260 bytes
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xAC").repeated(70); // 280 bytes
    const struct
    {
        const char *name;
        QString base, tail, expected;
    } cases[] = {
        {"fits", "klip", ".mp4", "klip.mp4"},
        {"250-byte Turkish stem fits", QString(125, QChar(u'ğ')), ".mkv", QString(125, QChar(u'ğ')) + ".mkv"},
        {"ASCII", QString(300, u'a'), ".mp4", QString(251, u'a') + ".mp4"},
        {"two-byte letters", turkish, ".mp4", QString(125, QChar(u'ş')) + ".mp4"},
        {"odd room", turkish, " (2).mkv", QString(123, QChar(u'ş')) + " (2).mkv"},
        {"four-byte characters", emoji, ".flv", QString::fromUtf8("\xF0\x9F\x8E\xAC").repeated(62) + ".flv"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = FittingFileName(c.base, c.tail);
        EXPECT_EQ(name, c.expected);
        EXPECT_LE(name.toUtf8().size(), maxFileNameBytes);
        EXPECT_TRUE(name.endsWith(c.tail));
    }

    // The run numbers a shortened name like any other.
    QTemporaryDir dir;
    const QString source = dir.filePath(QString(126, QChar(u'ç')) + ".ts"); // 255 bytes
    Write(source, "x");
    OutputNames names;
    names.Protect(source);
    const QString first = names.Claim(dir.path(), source, "mp4");
    const QString second = names.Claim(dir.path(), source, "mp4");
    EXPECT_EQ(QFileInfo(first).fileName(), QString(125, QChar(u'ç')) + ".mp4");
    EXPECT_EQ(QFileInfo(second).fileName(), QString(123, QChar(u'ç')) + " (2).mp4");
    for (const QString &path : {first, second}) {
        EXPECT_LE(QFileInfo(path).fileName().toUtf8().size(), maxFileNameBytes);
        Write(path, "output");
        EXPECT_TRUE(QFileInfo(path).isFile()) << "the file system takes the name";
    }
}

TEST(OutputSwap, TemporaryNameIsShortHiddenAndNamesItsWriter)
{
    QTemporaryDir dir;
    const QString final = dir.filePath(QString(125, QChar(u'ı')) + ".mkv"); // 254 bytes
    Write(final, "old");
    const QString temporary = TemporaryOutputPath(final);
    const QString name = QFileInfo(temporary).fileName();
    EXPECT_EQ(QFileInfo(temporary).path(), dir.path());
    EXPECT_TRUE(name.startsWith(".kv-")) << name.toStdString();
    EXPECT_TRUE(name.endsWith(".mkv"));
    EXPECT_LE(name.size(), 32);
    EXPECT_EQ(TemporaryOutputOwner(name), QCoreApplication::applicationPid());
    Write(temporary, "new");
    ASSERT_TRUE(PutOutputInPlace(temporary, final));
    QFile file(final);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new");
}

TEST(LeftoverOutputs, OnlyFilesOfGoneProgramsAreSwept)
{
    const struct
    {
        const char *name;
        qint64 owner;
    } names[] = {
        {".kv-4242-0123abcd.mp4", 4242},
        {".kv-7-deadbeef.mkv", 7},
        {".kv-7-deadbeef", 7},
        {".tatil.kalvesta-5150-0a1b2c3d.flv", 5150},
        {".a.b.kalvesta-12-ffffffff.avi", 12},
        {".kv-x-0123abcd.mp4", 0},
        {".kv-12-0123.mp4", 0},
        {"kv-12-0123abcd.mp4", 0},
        {".kalvesta-12-0123abcd.mp4", 0},
        {".config", 0},
        {"tatil.mp4", 0},
    };
    for (const auto &n : names)
        EXPECT_EQ(TemporaryOutputOwner(QString::fromUtf8(n.name)), n.owner) << n.name;

    QTemporaryDir dir;
    const qint64 self = QCoreApplication::applicationPid();
    const qint64 ended = EndedPid();
    ASSERT_GT(ended, 0);
    // A live process that runs another program: its number was taken over.
    QProcess other;
    other.start(QStringLiteral("sleep"), {"600"});
    ASSERT_TRUE(other.waitForStarted());
    const QString live = QStringLiteral(".kv-%1-0000000a.mp4").arg(self);
    const QString liveOld = QStringLiteral(".tatil.kalvesta-%1-0000000b.mkv").arg(self);
    const QString abandoned = QStringLiteral(".kv-%1-0000000c.mp4").arg(self);
    const QString dead = QStringLiteral(".kv-%1-0000000d.mp4").arg(ended);
    const QString deadOld = QStringLiteral(".tatil.kalvesta-%1-0000000e.avi").arg(ended);
    const QString reused = QStringLiteral(".kv-%1-0000000f.flv").arg(other.processId());
    for (const QString &name : {live, liveOld, abandoned, dead, deadOld, reused, QStringLiteral(".config"),
                                QStringLiteral("tatil.mp4")})
        Write(dir.filePath(name), "x");
    QFile old(dir.filePath(abandoned));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    old.close();

    QStringList removed = SweepLeftoverOutputs(dir.path());
    removed.sort();
    QStringList expected{abandoned, dead, deadOld, reused};
    expected.sort();
    EXPECT_EQ(removed, expected);
    QStringList kept{".config", "tatil.mp4", live, liveOld};
    kept.sort();
    EXPECT_EQ(Names(dir.path()), kept);
    other.kill();
    other.waitForFinished();
}

TEST(RenderJobModel, ShortOutputReadsEksikAndTellsWhy)
{
    RenderJobModel model;
    model.SetJobs({RenderJob{"/in/a.mp4", {}, "/out/a.mp4"}});
    RenderRow row = model.Row(0);
    row.state = RenderRow::State::Incomplete;
    row.progressText = "44%";
    row.percent = 44;
    row.lastLines = {"Çıkış beklenenden kısa: 4,0 saniye yerine 1,8 saniye yazıldı.",
                     "Kaynak dosya hasarlı ya da eksik olabilir."};
    model.SetRow(0, row);
    const QModelIndex progress = model.index(0, RenderJobModel::colProgress);
    EXPECT_EQ(progress.data().toString(), "Eksik");
    EXPECT_EQ(progress.data(RenderJobModel::PercentRole).toInt(), 44);
    EXPECT_EQ(RenderJobModel::DetailsText(row), row.lastLines.join(u'\n'));
    EXPECT_EQ(progress.data(Qt::ToolTipRole).toString(), row.lastLines.join(u'\n'));
    // The file's cell also shows the whole source path and names the file the job writes.
    EXPECT_EQ(model.index(0, RenderJobModel::colFile).data(Qt::ToolTipRole).toString(),
              row.sourcePath + "\nÇıkış dosyası: /out/a.mp4\n" + row.lastLines.join(u'\n'));
    EXPECT_EQ(model.CountInState(RenderRow::State::Incomplete), 1);
    EXPECT_EQ(model.CountInState(RenderRow::State::Failed), 0);
}
