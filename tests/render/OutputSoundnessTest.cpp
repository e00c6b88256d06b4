/*
 * Checks how a render's output is named, claimed, judged and put in place, and how leftovers of
 * ended programs are cleared away. ffmpeg's messages are handed in as text, while the files,
 * claims and process numbers are real ones in temporary folders. The verdict tests follow the
 * messages from single counts of damage and write failures up to JudgeOutput, which weighs them
 * against the lengths and the file. The naming tests go from a fitting name through the temporary
 * file or claim that marks it as in use to the sweep, which reads the owner back and asks whether
 * that program still runs.
 */
#include "render/LeftoverOutputs.h"
#include "render/OutputClaim.h"
#include "render/OutputSwap.h"
#include "render/OutputVerdict.h"
#include "render/RenderJob.h"
#include "render/RenderJobModel.h"
#include "render/RenderProgress.h"
#include "tests/support/ByteNames.h"
#include "tests/support/ProcessState.h"
#include "tools/FileNameCodec.h"
#include "tools/FileStatus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces whatever the file held. A failed assertion here leaves only this helper, so the calling
// test goes on and fails later on the missing content.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes may still sit in QFile's buffer after this call; the destructor closes the file on
    // return, so the caller's next statement finds them on disk.
    file.write(bytes);
}

// Hidden files have to be listed because temporary outputs and claims start with a dot. The list
// comes sorted by name, so callers sort what they expect before comparing.
QStringList Names(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Each row gives one finished run: ffmpeg's lines, the output file, the expected and written
// lengths and the length of a frame. A write failure outweighs good lengths: the row with an
// unwritten trailer is Failed although 4.01 of 4.0 seconds were reported.
TEST(OutputVerdict, WriteFailuresEmptyAndShortOutputsAreNotSound)
{
    // The expected reasons write numbers with a decimal point, as in "4.0 saniye". The C locale
    // keeps numbers formatted through the default locale in that form on a machine set to a
    // decimal comma.
    QLocale::setDefault(QLocale::c());
    // The default locale belongs to the whole process, so the guard puts it back for later tests,
    // even when a failed assertion leaves this one early.
    const auto systemLocale = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    QTemporaryDir dir;
    const QString written = dir.filePath("written.mkv");
    Write(written, QByteArray(4096, 'v'));
    const QString empty = dir.filePath("empty.mkv");
    Write(empty, {});
    const QStringList stats{
        "frame=  100 fps= 40 q=-1.0 Lsize=      44kB time=00:00:04.01 bitrate=  89.7kbits/s"};
    // The damage lies between a report at 2.00 s and the last one at 4.01 s. That is where the
    // expected "2 kez" and "2.0 ile 4.0" come from: two error lines, with the reports on either
    // side as bounds.
    const QStringList damaged{
        "frame=   50 fps= 40 q=-1.0 size=      22kB time=00:00:02.00 bitrate=  89.7kbits/s",
        "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x1] stream 0, offset 0x2a09c: partial file",
        "Error while decoding stream #0:0: Invalid data found when processing input", stats[0]};
    using Kind = OutputVerdict::Kind;
    const struct
    {
        const char *name;
        QStringList output;
        QString file;
        // Either length can be unknown, and then no shortfall can be worked out. Where both are
        // known the gap decides: 4.0 - 3.88 = 0.12 s is within the 0.18 s allowed at 25 fps, while
        // 4.0 - 3.8 = 0.2 s is not. Beyond the allowance, damage while reading makes the output
        // Incomplete, and a clean read makes it only a Warning.
        std::optional<double> expected, written;
        double frame;
        Kind kind;
        // Only a fragment is compared, so the wording around it may change without touching the
        // table.
        const char *reasonHolds;
    } cases[] = {
        {"complete", stats, written, 4.0, 4.01, 0.04, Kind::Sound, ""},
        {"no lengths reported", stats, written, std::nullopt, std::nullopt, 0.04, Kind::Sound, ""},
        // ffmpeg 5.1 exits with 0 after these for Matroska.
        {"trailer not written",
         {"Error writing trailer of /o/.kv-1-aa.mkv: No space left on device", stats[0],
          "Error closing file /o/.kv-1-aa.mkv: No space left on device"},
         written,
         4.0,
         4.01,
         0.04,
         Kind::Failed,
         "No space left on device"},
        {"packet not written",
         {"av_interleaved_write_frame(): Disk quota exceeded"},
         written,
         4.0,
         4.0,
         0.04,
         Kind::Failed,
         "Disk quota exceeded"},
        {"nothing encoded",
         {"Output file is empty, nothing was encoded (check -ss / -t / -frames parameters if used)"},
         written,
         4.0,
         4.0,
         0.04,
         Kind::Failed,
         "Çıkış dosyası boş"},
        {"empty file", stats, empty, 4.0, 4.01, 0.04, Kind::Failed, "Çıkış dosyası boş"},
        {"file gone", stats, dir.filePath("gone.mkv"), 4.0, 4.01, 0.04, Kind::Failed, "diske yazılamadı"},
        // Two frames and 0.1 s: 0.18 s at 25 fps, 2.1 s at 1 fps.
        {"a frame short at 25 fps", stats, written, 4.0, 3.88, 0.04, Kind::Sound, ""},
        {"five frames short, read cleanly: the header claimed more", stats, written, 4.0, 3.8, 0.04,
         Kind::Warning, "başlığında yazandan kısa: 4.0 saniye olmalıydı, içinde 3.8"},
        {"twice the header's length", stats, written, 20.0, 10.0, 0.04, Kind::Warning, "20.0 saniye"},
        {"a second short at 1 fps", stats, written, 20.0, 19.0, 1.0, Kind::Sound, ""},
        {"half of a damaged source", damaged, written, 4.0, 1.76, 0.04, Kind::Incomplete,
         "4.0 saniye yerine 1.8 saniye yazıldı; 1.8. saniyeden sonrası eksik"},
        {"whole, read with damage", damaged, written, 4.0, 4.01, 0.04, Kind::Warning,
         "2 kez hata bildirdi; ilki çıkışın 2.0 ile 4.0. saniyeleri arasında"},
        {"unknown length, read with damage", damaged, written, std::nullopt, 4.01, 0.04, Kind::Warning,
         "hata bildirdi"},
        {"longer than expected", stats, written, 4.0, 9.0, 0.04, Kind::Sound, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SyncFile is called on the row's real path and its result handed on, so the row whose
        // file was never created is judged by what the file system answers, not by a made-up
        // failure.
        const OutputVerdict verdict =
            JudgeOutput(c.output, c.file, {c.expected, c.written, c.frame}, SyncFile(c.file));
        EXPECT_EQ(verdict.kind, c.kind);
        // This holds both ways: a sound output carries no reason, and every other kind has to give
        // one.
        EXPECT_EQ(verdict.reason.isEmpty(), c.kind == Kind::Sound);
        EXPECT_TRUE(verdict.reason.join(u'\n').contains(QString::fromUtf8(c.reasonHolds)))
            << verdict.reason.join(u'\n').toStdString();
    }
}

// Three lines count as damage: the two from h264 and the one from the matroska reader. The mp4
// line about the frame size does not, though it has the same bracketed form. The last report
// before the damage gives the start, 3.6 s, and the report after it the end, 9.68 s.
TEST(OutputVerdict, DamageWhileReadingIsCountedWithWhereItBegan)
{
    const QStringList output{
        "Input #0, matroska,webm, from 'x.mkv':",
        "[mp4 @ 0x1] track 1: codec frame size is not set",
        "frame=    1 fps=0.0 q=0.0 size=       0kB time=00:00:00.20 bitrate=   1.9kbits/s speed=69.8x",
        "frame=   90 fps=0.0 q=0.0 size=      10kB time=00:00:03.60 bitrate=   1.9kbits/s speed=69.8x",
        "[h264 @ 0x2] Invalid NAL unit size (329 > 9).",
        "[h264 @ 0x2] Error splitting the input into NAL units.",
        "[matroska,webm @ 0x3] File ended prematurely",
        "frame=  243 fps=0.0 q=-1.0 Lsize=    1383kB time=00:00:09.68 bitrate=1170.3kbits/s speed=19.7x"};
    const ReadingDamage damage = CountReadingDamage(output);
    EXPECT_EQ(damage.lines, 3);
    EXPECT_DOUBLE_EQ(damage.fromSeconds, 3.6);
    EXPECT_EQ(damage.toSeconds, 9.68);
    // The same output without its three damage lines, which shows that the remaining mp4 message
    // is not counted by itself.
    EXPECT_EQ(CountReadingDamage({output[0], output[1], output[2], output[7]}).lines, 0);
    // The first seven lines stop before the final report. With no report after the damage its end
    // is unknown, so the value is left unset instead of being guessed.
    EXPECT_FALSE(CountReadingDamage(output.mid(0, 7)).toSeconds);
}

// The repeated trailer line at the end is dropped, and the two distinct lines keep the order in
// which they first came.
TEST(OutputVerdict, WriteFailureLinesAreTakenOnceEachAndLeadTheReason)
{
    const QStringList output{"Input #0, mov", "Error writing trailer of x.mkv: No space left on device",
                             "frame= 1 time=00:00:01.00 bitrate=1",
                             "Error closing file x.mkv: No space left on device",
                             "Error writing trailer of x.mkv: No space left on device"};
    EXPECT_EQ(WriteFailureLines(output), QStringList({output[1], output[3]}));
    // ffmpeg also fails for reasons that have nothing to do with writing; such lines must not be
    // taken for a full or failing disk.
    EXPECT_TRUE(WriteFailureLines({"Conversion failed!", "[libx264] Invalid bitrate"}).isEmpty());
    // The reason leads with a sentence and keeps to its number of lines.
    EXPECT_EQ(WriteFailureReason(output, 2), QStringList({"ffmpeg çıkış dosyasını yazamadı:", output[1]}));
    // The opening sentence counts towards the limit. With room for 12 there are 3 lines, the
    // sentence and two distinct failures; with room for 2 just the first failure fits.
    EXPECT_EQ(WriteFailureReason(output, 12).size(), 3);
    EXPECT_TRUE(WriteFailureReason({"Conversion failed!"}, 12).isEmpty());
}

// Text turns into seconds by hours, minutes and seconds: 01:02:03.5 is 3600 + 120 + 3.5 = 3723.5.
// Hours may have three digits, a leading minus covers the whole value and outer spaces are
// ignored. "nan" and "inf" are refused although number parsers commonly accept them, since they
// would spoil every later comparison.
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
        // Has to stop the test on a mismatch, because the expected value is dereferenced below on
        // the strength of the parsed one being there.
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
    // The second report is cut in the middle of its time, as a pipe may deliver it. The unfinished
    // "00:00:0" has to be held until "1.76" and the carriage return arrive; read too early or
    // dropped, it would not give 1.76.
    progress.Append(u"frame=1 time=00:00:00.50 bitrate=1.0kbits/s\rframe=2 time=00:00:0");
    progress.Append(u"1.76 bitrate=1.0kbits/s\r");
    ASSERT_TRUE(progress.LastTime());
    EXPECT_NEAR(*progress.LastTime(), 1.76, 1e-9);

    // A clip shorter than half a second expects 0 whole seconds, and its
    // reports are still followed.
    RenderProgress tiny(0, 0, 100);
    tiny.Append(u"Duration: 00:00:00.20, start: 0.0\nframe=5 time=00:00:00.20 bitrate=1\r");
    EXPECT_EQ(tiny.Expected(), 0);
    // An expected length of 0 whole seconds leaves nothing to take a percentage of, yet LastTime
    // still has to follow the reports.
    EXPECT_FALSE(tiny.HasPercent());
    ASSERT_TRUE(tiny.LastTime());
    EXPECT_NEAR(*tiny.LastTime(), 0.2, 1e-9);
}

// The limit counts UTF-8 bytes, and the tail is kept whole. With ".mp4" 251 bytes remain: 251
// ASCII letters, or 125 two-byte letters making 254 in all, as one more would make 256. " (2).mkv"
// takes 8 and leaves 247, enough for 123 such letters. Four-byte characters fit 62 times, 248
// bytes.
TEST(OutputNames, NamesTooLongAreCutAtACharacterBeforeNumberAndExtension)
{
    const QString turkish = QString(130, QChar(u'ş'));                        // 260 bytes
    // Each of these is two QChars in a QString, so a cut by QChar count could leave half a
    // character behind.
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
    // The source name just fits with its three-byte ".ts"; ".mp4" is one byte longer, so the
    // output's stem has to lose a letter.
    const QString source = dir.filePath(QString(126, QChar(u'ç')) + ".ts"); // 255 bytes
    Write(source, "x");
    OutputNames names;
    names.Protect(source);
    const QString first = names.Claim(dir.path(), source, "mp4");
    // No output has been written yet, so the name given out a moment ago is what pushes this one
    // on to " (2)". The number takes four more bytes, and the stem shrinks from 125 letters to
    // 123.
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
    // Adding a prefix, process number and random part to a name this long would pass the 255
    // bytes, so the temporary name cannot be built from it.
    const QString final = dir.filePath(QString(125, QChar(u'ı')) + ".mkv"); // 254 bytes
    Write(final, "old");
    const QString temporary = TemporaryOutputPath(final);
    const QString name = QFileInfo(temporary).fileName();
    // Staying in the final file's folder keeps both on one file system, where a rename can replace
    // the old file in a single step.
    EXPECT_EQ(QFileInfo(temporary).path(), dir.path());
    EXPECT_TRUE(name.startsWith(".kv-")) << name.toStdString();
    // ffmpeg picks the container from the extension when none is named, so the temporary name
    // needs the final one's.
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
        // 0 means the name is not recognised as a temporary output. The eight hex digits and the
        // leading dot are required, the extension is not, and the stem before ".kalvesta-" may
        // itself contain dots but may not be absent.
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
    // Carries this live process's own number, like the two names above it; only its age, set
    // further down, marks it as left behind.
    const QString abandoned = QStringLiteral(".kv-%1-0000000c.mp4").arg(self);
    const QString dead = QStringLiteral(".kv-%1-0000000d.mp4").arg(ended);
    const QString deadOld = QStringLiteral(".tatil.kalvesta-%1-0000000e.avi").arg(ended);
    const QString reused = QStringLiteral(".kv-%1-0000000f.flv").arg(other.processId());
    for (const QString &name : {live, liveOld, abandoned, dead, deadOld, reused, QStringLiteral(".config"),
                                QStringLiteral("tatil.mp4")})
        Write(dir.filePath(name), "x");
    // The time is set after the content is written, as a later write would make the file look
    // fresh again.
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
    // The returned list is what the sweep says it removed; the folder itself is checked too, so
    // that nothing else has gone unreported.
    EXPECT_EQ(Names(dir.path()), kept);
    other.kill();
    other.waitForFinished();
}

TEST(RenderJobModel, ShortOutputReadsEksikAndTellsWhy)
{
    RenderJobModel model;
    model.SetJobs({RenderJob{"/in/a.mp4", {}, "/out/a.mp4"}});
    // Row gives a copy to fill in here; the model shows the changes after SetRow.
    RenderRow row = model.Row(0);
    row.state = RenderRow::State::Incomplete;
    row.progressText = "44%";
    row.percent = 44;
    row.lastLines = {"Çıkış beklenenden kısa: 4,0 saniye yerine 1,8 saniye yazıldı.",
                     "Kaynak dosya hasarlı ya da eksik olabilir."};
    model.SetRow(0, row);
    const QModelIndex progress = model.index(0, RenderJobModel::colProgress);
    // The state's word takes the place of the "44%" text in the cell, while the number stays
    // available through PercentRole.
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

// A name once claimed is nobody else's until it is given up; a name that was
// to be new moves on past a file that appeared under it.
TEST(OutputClaim, ClaimsAreExclusiveAndMoveOnToTheNextFreeName)
{
    QTemporaryDir dir;
    const QString wanted = dir.filePath("a.mp4");
    EXPECT_EQ(ClaimOutputName(wanted), ClaimResult::Claimed);
    EXPECT_EQ(ClaimOutputName(wanted), ClaimResult::Taken);
    // The wanted name is still claimed, though no file exists under it. True means a file there
    // may be replaced, but that does not override another claim.
    EXPECT_EQ(ClaimFreeName(wanted, true, "a", "mp4"), dir.filePath("a (2).mp4"));
    Write(dir.filePath("a (3).mp4"), "someone else's");
    // With false the name has to be new, so the file at "a (3).mp4" rules it out. "a (2).mp4" is
    // still claimed from the call above, which leaves "a (4).mp4".
    EXPECT_EQ(ClaimFreeName(dir.filePath("a (3).mp4"), false, "a", "mp4"), dir.filePath("a (4).mp4"));
    // The user chose to replace it: a file there is no reason to move on.
    ReleaseOutputName(wanted);
    Write(wanted, "earlier");
    EXPECT_EQ(ClaimFreeName(wanted, true, "a", "mp4"), wanted);
    // In a folder that does not exist no claim can be made. This is told apart from Taken, since
    // trying further numbers would not help; ClaimFreeName then returns an empty path.
    EXPECT_EQ(ClaimOutputName(dir.filePath("gone/a.mp4")), ClaimResult::Impossible);
    EXPECT_TRUE(ClaimFreeName(dir.filePath("gone/a.mp4"), true, "a", "mp4").isEmpty());
    {
        // The inner scope ends the holder's life before the last check, which looks for the claim
        // file itself to be gone.
        HeldClaims held;
        EXPECT_EQ(held.Take(dir.filePath("b.mp4"), true, "b", "mp4"), dir.filePath("b.mp4"));
        EXPECT_TRUE(QFileInfo::exists(ClaimPath(dir.filePath("b.mp4"))));
    }
    EXPECT_FALSE(QFileInfo::exists(ClaimPath(dir.filePath("b.mp4")))) << "released with its holder";
}

TEST(OutputClaim, OnlyClaimsOfGoneProgramsAreSwept)
{
    QTemporaryDir dir;
    // Writes a claim by hand as the host's tag, a space, the process number and a newline. The
    // owner stands in the content here, unlike a temporary output, which has it in its name. The
    // bare file name is returned because the sweep reports names, not paths.
    const auto claimOf = [&](const QString &name, const QString &owner) {
        Write(ClaimPath(dir.filePath(name)), owner.toUtf8());
        return QFileInfo(ClaimPath(dir.filePath(name))).fileName();
    };
    // Changing one character is enough to make the tag differ from this host's while its length
    // stays the same.
    QString otherHost = ThisHostTag();
    otherHost[0] = otherHost[0] == u'0' ? u'1' : u'0';
    const QString live =
        claimOf("live.mp4", ThisHostTag() + QStringLiteral(" %1\n").arg(QCoreApplication::applicationPid()));
    const QString dead = claimOf("dead.mp4", ThisHostTag() + QStringLiteral(" %1\n").arg(EndedPid()));
    // A process number says nothing about another machine: this one has ended here, but its claim
    // has to stay because the host differs.
    const QString foreign = claimOf("foreign.mp4", otherHost + QStringLiteral(" %1\n").arg(EndedPid()));
    EXPECT_TRUE(IsOutputClaim(live));
    EXPECT_FALSE(IsOutputClaim(".kv-claim-x"));
    EXPECT_EQ(SweepLeftoverOutputs(dir.path()), QStringList{dead});
    QStringList kept{foreign, live};
    kept.sort();
    EXPECT_EQ(Names(dir.path()), kept);
}

// A folder named with bytes that are no UTF-8 is listed and asked by its bytes:
// a dead program's temporary output and claim go; a live program's claim and
// a link named like a leftover (never followed) stay.
TEST(OutputClaim, LeftoversGoFromAFolderNamedWithBytesThatAreNoUtf8)
{
    ByteNamedFolder base;
    const QString folder = FileNameFromBytes(base.bytes() + "/\xE7\xFD\xEB\xFEt\xFD");
    ASSERT_EQ(::mkdir(FileNameBytes(folder).constData(), 0755), 0);
    // Opens the file by its bytes, and O_EXCL makes a name that already exists an error instead of
    // overwriting it.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        const QByteArray path = FileNameBytes(folder + u'/' + name);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << path.toStdString();
        EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    };
    const qint64 ended = EndedPid();
    ASSERT_GT(ended, 0);
    const auto claimName = [&](const QString &output) {
        const QString claim = ClaimPath(folder + u'/' + output);
        // The claim has to lie in the output's own folder; the line below relies on that when it
        // cuts off the folder and the slash.
        EXPECT_TRUE(claim.startsWith(folder + u'/'));
        return claim.mid(folder.size() + 1);
    };
    const QString deadTemporary = QStringLiteral(".kv-%1-%2-0000000d.mp4").arg(ThisHostTag()).arg(ended);
    const QString deadClaim = claimName("a.mp4");
    const QString liveClaim = claimName("b.mp4");
    // Its name alone would have it swept, as the process has ended on this host. Being a symbolic
    // link is all that keeps it.
    const QString link = QStringLiteral(".kv-%1-%2-0000000e.mp4").arg(ThisHostTag()).arg(ended);
    write(deadTemporary, "partial");
    write(deadClaim, (ThisHostTag() + QStringLiteral(" %1\n").arg(ended)).toUtf8());
    write(liveClaim,
          (ThisHostTag() + QStringLiteral(" %1\n").arg(QCoreApplication::applicationPid())).toUtf8());
    write("a.mp4", "earlier");
    // The target is relative and so resolves inside this folder, to the file written just above.
    // Had the sweep followed the link, that file would be the one at risk.
    ASSERT_EQ(::symlink("a.mp4", FileNameBytes(folder + u'/' + link).constData()), 0);

    QStringList removed = SweepLeftoverOutputs(folder);
    removed.sort();
    QStringList expected{deadClaim, deadTemporary};
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString &gone : expected)
        EXPECT_EQ(KindOf(folder + u'/' + gone), PathKind::Missing) << gone.toStdString();
    QStringList kept = FolderEntries(folder);
    kept.sort();
    QStringList stays{"a.mp4", liveClaim, link};
    stays.sort();
    EXPECT_EQ(kept, stays);
    EXPECT_EQ(KindOf(folder + "/a.mp4"), PathKind::RegularFile) << "the link's target is untouched";
}
