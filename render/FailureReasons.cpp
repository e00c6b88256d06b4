#include "render/FailureReasons.h"

#include <QRegularExpression>
#include <csignal>
#include <cstring>

namespace {
namespace Caption {
const QString damagedSource = QStringLiteral("Kaynak dosya eksik ya da bozuk: kayıt yarım kalmış olabilir.");
const QString unknownFormat =
    QStringLiteral("Kaynak dosyanın biçimi tanınmadı: bir video dosyası değil ya da bozuk.");
const QString noSpace = QStringLiteral("Diskte yer kalmadı: çıkış klasörünün bulunduğu diskte yer açın.");
const QString sourceNotReadable = QStringLiteral("Kaynak dosyayı okuma izni yok.");
const QString outputNotWritable = QStringLiteral("Çıkış klasörüne yazma izni yok.");
const QString readOnlyDisk = QStringLiteral("Çıkış klasörü salt okunur bir diskte: yazılamıyor.");
const QString codecNotInContainer =
    QStringLiteral("Seçilen çıkış biçimi bu kodeği taşıyamıyor: başka bir çıkış biçimi seçin.");
const QString sourceMissing = QStringLiteral("Kaynak dosya bulunamadı: taşınmış ya da silinmiş olabilir.");
const QString outputFolderGone = QStringLiteral(
    "Çıkış klasörü artık yok: çalışma sırasında silinmiş ya da diskin bağlantısı kesilmiş olabilir.");
const QString crashed = QStringLiteral("ffmpeg çöktü (%1)");
const QString ended = QStringLiteral("ffmpeg sonlandırıldı (%1)");
const QString unknownSignal = QStringLiteral("sinyal %1");
} // namespace Caption

// One row: what ffmpeg says in a line, and the sentence for it. Some words
// name the file they are about first ("<file>: Permission denied"); then a
// line about the source has a sentence of its own. A row without a general
// sentence speaks only of the source.
struct Pattern
{
    const char *words;
    const QString *reason;
    const QString *aboutSource;
};

// The first row that matches any line wins, so a cause comes before the
// words it leads to (a full disk also fails the trailer; a cut mp4 is also
// "invalid data").
const Pattern patterns[] = {
    {"No space left on device", &Caption::noSpace, nullptr},
    // A file that only its name calls an mp4 lacks a moov atom too; ffmpeg
    // then says it guessed the format.
    {"misdetection possible", &Caption::unknownFormat, nullptr},
    {"moov atom not found", &Caption::damagedSource, nullptr},
    {"Invalid data found when processing input", &Caption::unknownFormat, nullptr},
    {"Permission denied", &Caption::outputNotWritable, &Caption::sourceNotReadable},
    {"Read-only file system", &Caption::readOnlyDisk, nullptr},
    {"codec not currently supported in container", &Caption::codecNotInContainer, nullptr},
    {"No such file or directory", nullptr, &Caption::sourceMissing},
};

// Signals that say the program itself went wrong, rather than that someone
// ended it.
bool IsCrashSignal(int signal)
{
    for (int crash : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS}) {
        if (signal == crash)
            return true;
    }
    return false;
}

QString SignalReason(int signal)
{
    return (IsCrashSignal(signal) ? Caption::crashed : Caption::ended).arg(SignalName(signal));
}

// ffmpeg ends by itself on SIGINT, SIGTERM and SIGQUIT sent from elsewhere
// and says so: "Exiting normally, received signal 15."
int ReceivedSignal(const QStringList &output)
{
    static const QRegularExpression received(QStringLiteral("received signal (\\d+)"));
    for (const QString &line : output) {
        const QRegularExpressionMatch match = received.match(line);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return 0;
}

QString PatternReason(const Pattern &pattern, const QStringList &output, const QString &sourcePath)
{
    const QString words = QString::fromUtf8(pattern.words);
    for (const QString &line : output) {
        if (!line.contains(words, Qt::CaseInsensitive))
            continue;
        if (pattern.aboutSource && !sourcePath.isEmpty() && line.startsWith(sourcePath + u':'))
            return *pattern.aboutSource;
        if (pattern.reason)
            return *pattern.reason;
    }
    return {};
}

} // namespace

QString SignalName(int signal)
{
    const char *abbreviation = signal > 0 ? ::sigabbrev_np(signal) : nullptr;
    if (!abbreviation)
        return Caption::unknownSignal.arg(signal);
    return QStringLiteral("SIG") + QString::fromLatin1(abbreviation);
}

QString FailureReasonText(const FailureFacts &facts)
{
    if (facts.signal > 0)
        return SignalReason(facts.signal);
    // With the folder gone, whatever ffmpeg says follows from that.
    if (facts.outputFolderGone)
        return Caption::outputFolderGone;
    if (const int received = ReceivedSignal(facts.output))
        return SignalReason(received);
    for (const Pattern &pattern : patterns) {
        const QString reason = PatternReason(pattern, facts.output, facts.sourcePath);
        if (!reason.isEmpty())
            return reason;
    }
    return {};
}
