#include "render/OutputVerdict.h"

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
const QString shorter = QStringLiteral("Çıkış beklenenden kısa: %1 saniye yerine %2 saniye yazıldı.");
const QString damaged = QStringLiteral("Kaynak dosya hasarlı ya da eksik olabilir.");
} // namespace Caption

// What ffmpeg (and the system through it) says when its output cannot be written.
const QStringList writeFailureMarks = {
    QStringLiteral("Error writing trailer"),   QStringLiteral("Error closing file"),
    QStringLiteral("No space left on device"), QStringLiteral("Disk quota exceeded"),
    QStringLiteral("File too large"),          QStringLiteral("av_interleaved_write_frame()"),
    QStringLiteral("Error muxing a packet"),
};
const QString emptyMark = QStringLiteral("Output file is empty");

constexpr int reasonLineCount = 6;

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
        const bool failure = std::any_of(writeFailureMarks.begin(), writeFailureMarks.end(),
                                         [&line](const QString &mark) { return line.contains(mark); });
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

bool FallsShort(double writtenSeconds, double expectedSeconds)
{
    return expectedSeconds - writtenSeconds > std::max(1.0, expectedSeconds * 0.05);
}

QString SyncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Caption::notSynced.arg(Caption::cannotOpen);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    return synced == 0 ? QString() : Caption::notSynced.arg(SystemReason(error));
}

OutputVerdict JudgeOutput(const QStringList &output, const QString &temporaryPath,
                          std::optional<double> expectedSeconds, std::optional<double> writtenSeconds)
{
    using Kind = OutputVerdict::Kind;
    const QStringList notWritten = WriteFailureReason(output, reasonLineCount);
    if (!notWritten.isEmpty())
        return {Kind::Failed, notWritten};
    const auto empty = std::find_if(output.begin(), output.end(),
                                    [](const QString &line) { return line.contains(emptyMark); });
    if (empty != output.end())
        return {Kind::Failed, {Caption::empty, *empty}};
    const QString notSynced = SyncFile(temporaryPath);
    if (!notSynced.isEmpty())
        return {Kind::Failed, {notSynced}};
    if (QFileInfo(temporaryPath).size() <= 0)
        return {Kind::Failed, {Caption::empty}};
    if (expectedSeconds && *expectedSeconds > 0 && writtenSeconds &&
        FallsShort(*writtenSeconds, *expectedSeconds))
        return {
            Kind::Incomplete,
            {Caption::shorter.arg(Seconds(*expectedSeconds), Seconds(*writtenSeconds)), Caption::damaged}};
    return {};
}
