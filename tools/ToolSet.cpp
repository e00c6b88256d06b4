/*
 * Ties each tool's file name to the digest it must have and words the message for a failed check.
 * CheckTool looks up the expected digest by name, lets TryFileMd5 hash the file, and reports the
 * outcome as a value. FileMd5 wraps the same hashing for callers that prefer an exception, and
 * ToolProblemText turns a check result into Turkish text for the user.
 */
#include "tools/ToolSet.h"

#include "tools/Text.h"

#include <BuildConfig.h>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {
namespace Caption {
const QString unreadable = QStringLiteral("%1 aracı bulunamadı ya da okunamadı:\n%2\n%3");
const QString differs = QStringLiteral("%1 aracı bu Kalvesta sürümüyle gelen dosya değil:\n%2");
const QString searched = QStringLiteral("Aranan klasörler: %1");
const QString whatToDo = QStringLiteral(
    "Kalvesta'yı yeniden kurun; çalışma klasöründeki Bin klasörünü kendiniz doldurduysanız silin.");
const QString cannotRead = QStringLiteral("%1 okunamadı:\n%2");
} // namespace Caption
} // namespace

ToolSet ToolSet::Configured()
{
    ToolSet tools;
    tools.FFMpeg = QString::fromUtf8(BuildConfig::ffmpegName);
    tools.FFPlay = QString::fromUtf8(BuildConfig::ffplayName);
    tools.FFProbe = QString::fromUtf8(BuildConfig::ffprobeName);
    tools.ffmpegDigest = QString::fromLatin1(BuildConfig::ffmpegMd5);
    tools.ffplayDigest = QString::fromLatin1(BuildConfig::ffplayMd5);
    tools.ffprobeDigest = QString::fromLatin1(BuildConfig::ffprobeMd5);
    return tools;
}

bool ToolSet::ToolsAvailable() const
{
    return !TrimBlanks(FFMpeg).isEmpty();
}

ToolSet::Check ToolSet::CheckTool(const QString &binDir, const QString &fileName) const noexcept
{
    try {
        // Tested before the comparisons: an empty fileName would otherwise equal a tool name left
        // empty, and binDir itself would be opened.
        if (TrimBlanks(fileName).isEmpty())
            return Check::NotATool;
        QString expected;
        if (fileName == FFMpeg)
            expected = ffmpegDigest;
        else if (fileName == FFPlay)
            expected = ffplayDigest;
        else if (fileName == FFProbe)
            expected = ffprobeDigest;
        else
            return Check::NotATool;
        const std::optional<QString> digest = TryFileMd5(binDir + fileName);
        if (!digest)
            return Check::Unreadable;
        // The comparison is exact and TryFileMd5 returns upper-case digits, so the configured
        // digests must be upper case too; a lower-case one would give Differs even for the right
        // file.
        return *digest == expected ? Check::Matches : Check::Differs;
    } catch (...) {
        // Only memory exhaustion can get here; the file was not checked.
        return Check::Unreadable;
    }
}

std::optional<QString> TryFileMd5(const QString &path, QString *errorText)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    QString reason;
    // The steps run in order and the first that fails supplies the reason. The file is hashed
    // straight from the device, not loaded whole, and its error state is checked as well, so a
    // digest of a partly read file is not returned. An empty regular file is no failure: it gets
    // the MD5 of zero bytes.
    if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    else if (!QFileInfo(path).isFile())
        reason = QStringLiteral("Is not a file");
    else if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        reason = file.errorString();
    else
        return QString::fromLatin1(hash.result().toHex().toUpper());
    if (errorText)
        *errorText = reason;
    return std::nullopt;
}

QString FileMd5(const QString &path)
{
    QString reason;
    const std::optional<QString> digest = TryFileMd5(path, &reason);
    if (!digest)
        throw KalvestaError(Caption::cannotRead.arg(path, reason));
    return *digest;
}

QString ToolProblemText(ToolSet::Check check, const QString &toolPath, const QStringList &searchedFolders)
{
    const QString tool = QFileInfo(toolPath).fileName();
    const QString searched = Caption::searched.arg(searchedFolders.join(QStringLiteral(", ")));
    // Only Differs gets the mismatch text; NotATool shares the "not found or unreadable" wording
    // below.
    if (check == ToolSet::Check::Differs)
        return QString::fromUtf16(kToolMismatchText) + u'\n' + Caption::differs.arg(tool, toolPath) + u'\n' +
               searched + u'\n' + Caption::whatToDo;
    // All three values go into one arg() call, which replaces the markers in a single pass, so a
    // "%1" inside a path stays as it is.
    return Caption::unreadable.arg(tool, toolPath, searched) + u'\n' + Caption::whatToDo;
}
