/*
 * Judges a finished output from ffmpeg's console lines, the sync result, the file's size and its
 * lengths. JudgeOutput checks for outright failure first and returns at the first hit; only a file
 * that passes reaches JudgeContent, which weighs missing length against damage seen while reading.
 * SyncFile has to run before JudgeOutput, since its text is one of the inputs, while
 * StartWriteback may be called earlier to shorten that sync.
 */
#include "render/OutputVerdict.h"

#include "render/RenderProgress.h"
#include "tools/FileNameCodec.h"
#include "tools/FileStatus.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
namespace Caption {
const QString notWritten = QStringLiteral("ffmpeg çıkış dosyasını yazamadı:");
const QString empty = QStringLiteral("Çıkış dosyası boş: ffmpeg hiçbir şey yazmadı.");
const QString notSynced = QStringLiteral("Çıkış dosyası diske yazılamadı: %1");
const QString noSpace = QStringLiteral("diskte yer kalmadı");
const QString noQuota = QStringLiteral("disk kotası doldu");
const QString deviceError = QStringLiteral("aygıt okuma/yazma hatası");
const QString cannotOpen = QStringLiteral("dosya açılamadı");
// %2 stands here twice and QString::arg fills both places from one argument, so two values are
// enough.
const QString shorter = QStringLiteral(
    "Çıkış beklenenden kısa: %1 saniye yerine %2 saniye yazıldı; %2. saniyeden sonrası eksik.");
const QString damaged = QStringLiteral("Kaynak dosya hasarlı ya da eksik olabilir.");
const QString damageSeen =
    QStringLiteral("ffmpeg kaynağı okurken %1 kez hata bildirdi; ilki çıkışın %2 ile %3. "
                   "saniyeleri arasında. Çıkış o kısımlarda bozuk görünebilir.");
const QString headerLonger =
    QStringLiteral("Kaynak, başlığında yazandan kısa: %1 saniye olmalıydı, içinde %2 "
                   "saniye vardı. Çıkış kaynakta olanın tamamını taşıyor.");
} // namespace Caption

// What ffmpeg (and the system through it) says when its output cannot be written.
const QStringList writeFailureMarks = {
    QStringLiteral("Error writing trailer"),   QStringLiteral("Error closing file"),
    QStringLiteral("No space left on device"), QStringLiteral("Disk quota exceeded"),
    QStringLiteral("File too large"),          QStringLiteral("av_interleaved_write_frame()"),
    QStringLiteral("Error muxing a packet"),
};
// Kept out of writeFailureMarks because it leads to a different sentence for the user.
const QString emptyMark = QStringLiteral("Output file is empty");

// What ffmpeg's demuxers and decoders say about a damaged or cut source.
const QStringList damageMarks = {
    QStringLiteral("partial file"),
    QStringLiteral("corrupt input packet"),
    QStringLiteral("packet corrupt"),
    QStringLiteral("corrupt decoded frame"),
    QStringLiteral("invalid data found when processing input"),
    QStringLiteral("error while decoding"),
    QStringLiteral("error splitting the input"),
    QStringLiteral("invalid nal unit size"),
    QStringLiteral("file ended prematurely"),
    QStringLiteral("truncating packet"),
    QStringLiteral("decode_slice_header error"),
    QStringLiteral("concealing"),
    QStringLiteral("missing picture in access unit"),
    QStringLiteral("non-existing pps"),
    QStringLiteral("header missing"),
    QStringLiteral("read error"),
};
const QString timeKey = QStringLiteral("time=");
constexpr double lengthSlackSeconds = 0.1;

// Counts the opening sentence too, which leaves room for five of ffmpeg's lines.
constexpr int reasonLineCount = 6;

// Codes without a caption fall back to the system's own text, which comes in the locale's
// encoding.
QString SystemReason(int error)
{
    switch (error) {
    case ENOSPC:
        return Caption::noSpace;
    case EDQUOT:
        return Caption::noQuota;
    case EIO:
        return Caption::deviceError;
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString Seconds(double seconds)
{
    return QLocale().toString(seconds, 'f', 1);
}

} // namespace

QStringList WriteFailureLines(const QStringList &output)
{
    QStringList lines;
    for (const QString &line : output) {
        // Case matters in this search, unlike in the one for damage marks.
        const bool failure = std::any_of(writeFailureMarks.begin(), writeFailureMarks.end(),
                                         [&line](const QString &mark) { return line.contains(mark); });
        // A repeated message is kept once, at its first place, so it can't use up the few lines
        // shown.
        if (failure && !lines.contains(line))
            lines << line;
    }
    return lines;
}

QStringList WriteFailureReason(const QStringList &output, int maxLines)
{
    const QStringList failures = WriteFailureLines(output);
    if (failures.isEmpty() || maxLines < 1)
        return {};
    return QStringList{Caption::notWritten} + failures.mid(0, maxLines - 1);
}

// The slack grows with the frame: at 1 fps it is 2.1 s, so 8 s written of 10 s still passes, while
// at 25 fps it is 0.18 s and the same output falls short. A frame length of zero or below leaves
// just the 0.1 s.
bool FallsShort(double writtenSeconds, double expectedSeconds, double frameSeconds)
{
    return expectedSeconds - writtenSeconds > 2 * std::max(frameSeconds, 0.0) + lengthSlackSeconds;
}

ReadingDamage CountReadingDamage(const QStringList &output)
{
    ReadingDamage damage;
    double lastTime = 0;
    for (const QString &line : output) {
        // When a line holds several reports, the last one counts.
        const qsizetype at = line.lastIndexOf(timeKey);
        if (at >= 0) {
            const qsizetype from = at + timeKey.size();
            const qsizetype end = line.indexOf(u' ', from);
            // A time that can't be parsed changes nothing, yet the line still counts as progress
            // and is not searched for damage marks.
            if (const std::optional<double> time =
                    ExactTimeSeconds(QStringView(line).mid(from, end - from))) {
                lastTime = *time;
                // Set once, by the first report after the first damage; later reports must not
                // widen the range.
                if (damage.lines > 0 && !damage.toSeconds)
                    damage.toSeconds = *time;
            }
            continue;
        }
        const bool damaged =
            std::any_of(damageMarks.begin(), damageMarks.end(),
                        [&line](const QString &mark) { return line.contains(mark, Qt::CaseInsensitive); });
        if (!damaged)
            continue;
        // The count is compared before it is raised, so only the first damage line sets the start.
        if (damage.lines++ == 0)
            damage.fromSeconds = lastTime;
    }
    return damage;
}

QString SyncFile(const QString &path)
{
    // Read access is enough for fsync on Linux, and O_CLOEXEC keeps the descriptor out of programs
    // started meanwhile.
    const int fd = ::open(FileNameBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Caption::notSynced.arg(Caption::cannotOpen);
    const int synced = ::fsync(fd);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    return synced == 0 ? QString() : Caption::notSynced.arg(SystemReason(error));
}

// Offset 0 with length 0 covers the file to its end. Errors are dropped because this is only a
// head start: SyncFile still has to flush the file, metadata included, and reports what went
// wrong.
void StartWriteback(const QString &path)
{
    const int fd = ::open(FileNameBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
}

namespace {

// The verdict on lengths and damage, once the file itself is sound.
OutputVerdict JudgeContent(const QStringList &output, const OutputLengths &lengths)
{
    using Kind = OutputVerdict::Kind;
    const ReadingDamage damage = CountReadingDamage(output);
    // Without a later progress report the damaged range runs to the end of the written output, and
    // if that length is unknown too, it shrinks to its starting point.
    const double until = damage.toSeconds.value_or(lengths.written.value_or(damage.fromSeconds));
    // The first arg call uses up %1, so the two texts then land in %2 and %3. With no damage lines
    // this text goes unused.
    const QString damageText =
        Caption::damageSeen.arg(damage.lines).arg(Seconds(damage.fromSeconds), Seconds(until));
    // An expected length of 0 counts as unknown, and the comparison is then skipped.
    const bool lengthsKnown = lengths.expected && *lengths.expected > 0 && lengths.written;
    if (lengthsKnown && FallsShort(*lengths.written, *lengths.expected, lengths.frameSeconds)) {
        const QString expected = Seconds(*lengths.expected);
        const QString written = Seconds(*lengths.written);
        // Short by the clock but read without complaint: for 60 s expected and 42 s written, one
        // damage line decides between Incomplete and this Warning.
        if (damage.lines == 0)
            return {Kind::Warning, {Caption::headerLonger.arg(expected, written)}};
        return {Kind::Incomplete, {Caption::shorter.arg(expected, written), Caption::damaged, damageText}};
    }
    if (damage.lines > 0)
        return {Kind::Warning, {damageText}};
    return {};
}

} // namespace

OutputVerdict JudgeOutput(const QStringList &output, const QString &temporaryPath,
                          const OutputLengths &lengths, const QString &notSynced)
{
    using Kind = OutputVerdict::Kind;
    // Comes before the size check because a failed write can leave a file with bytes in it, and
    // ffmpeg's own lines explain more than a size does.
    const QStringList notWritten = WriteFailureReason(output, reasonLineCount);
    if (!notWritten.isEmpty())
        return {Kind::Failed, notWritten};
    const auto empty = std::find_if(output.begin(), output.end(),
                                    [](const QString &line) { return line.contains(emptyMark); });
    if (empty != output.end())
        return {Kind::Failed, {Caption::empty, *empty}};
    if (!notSynced.isEmpty())
        return {Kind::Failed, {notSynced}};
    // Catches an output without bytes that ffmpeg did not complain about.
    if (FileSize(temporaryPath) <= 0)
        return {Kind::Failed, {Caption::empty}};
    return JudgeContent(output, lengths);
}
