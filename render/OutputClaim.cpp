#include "render/OutputClaim.h"

#include "render/LeftoverOutputs.h"
#include "render/OutputSwap.h"
#include "render/RenderJob.h"
#include "tools/FileNameCodec.h"
#include "tools/FileStatus.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString claimPrefix = QStringLiteral(".kv-claim-");
constexpr qint64 abandonedAfterSeconds = 24 * 60 * 60;
constexpr int claimAttempts = 100000;

QString OwnerText()
{
    return ThisHostTag() + u' ' + QString::number(QCoreApplication::applicationPid()) + u'\n';
}

} // namespace

QString ClaimPath(const QString &finalPath)
{
    const QFileInfo info(finalPath);
    const QByteArray digest =
        QCryptographicHash::hash(FileNameBytes(info.fileName()), QCryptographicHash::Sha256).left(8);
    return info.path() + u'/' + claimPrefix + QString::fromLatin1(digest.toHex());
}

ClaimResult ClaimOutputName(const QString &finalPath)
{
    const QByteArray claim = FileNameBytes(ClaimPath(finalPath));
    const int fd = ::open(claim.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? ClaimResult::Taken : ClaimResult::Impossible;
    const QByteArray owner = OwnerText().toUtf8();
    const bool written = ::write(fd, owner.constData(), size_t(owner.size())) == owner.size();
    ::close(fd);
    if (!written)
        ::unlink(claim.constData());
    return written ? ClaimResult::Claimed : ClaimResult::Impossible;
}

void ReleaseOutputName(const QString &finalPath)
{
    ::unlink(FileNameBytes(ClaimPath(finalPath)).constData());
}

QString ClaimFreeName(const QString &wanted, bool replaceExisting, const QString &baseName,
                      const QString &extension)
{
    const QString folder = QFileInfo(wanted).path() + u'/';
    const QString dotExtension = u'.' + extension;
    QString path = wanted;
    for (int number = 2; number < claimAttempts; ++number) {
        // A file appearing under a name after its claim was made would be
        // another program's that claims nothing; the file is looked at after
        // the claim, so a name once held is free of Kalvesta's writers.
        const ClaimResult claim = ClaimOutputName(path);
        if (claim == ClaimResult::Impossible)
            return {};
        if (claim == ClaimResult::Claimed) {
            if ((path == wanted && replaceExisting) || !PathExists(path))
                return path;
            ReleaseOutputName(path);
        }
        path = folder + FittingFileName(baseName, QStringLiteral(" (%1)").arg(number) + dotExtension);
    }
    return {};
}

bool IsOutputClaim(const QString &fileName)
{
    return fileName.startsWith(claimPrefix) && fileName.size() == claimPrefix.size() + 16;
}

bool IsLeftoverClaim(const QString &claimPath)
{
    const std::optional<qint64> written = PlainFileWritten(claimPath);
    if (!written)
        return false;
    if (QDateTime::currentSecsSinceEpoch() - *written > abandonedAfterSeconds)
        return true;
    const int fd =
        ::open(FileNameBytes(claimPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[64];
    const ssize_t size = ::read(fd, text, sizeof text);
    ::close(fd);
    if (size <= 0)
        return false;
    const QStringList owner = QString::fromUtf8(text, size).trimmed().split(u' ');
    if (owner.size() != 2 || owner[0] != ThisHostTag())
        return false; // another machine's claim: only its age tells
    const qint64 pid = owner[1].toLongLong();
    return pid > 0 && !RunsKalvesta(pid);
}

HeldClaims::~HeldClaims()
{
    for (const QString &path : std::as_const(m_held))
        ReleaseOutputName(path);
}

QString HeldClaims::Take(const QString &wanted, bool replaceExisting, const QString &baseName,
                         const QString &extension)
{
    const QString path = ClaimFreeName(wanted, replaceExisting, baseName, extension);
    if (path.isEmpty())
        return wanted; // a folder that takes no file: the job says why when it writes
    m_held << path;
    return path;
}

void HeldClaims::Release(const QString &finalPath)
{
    if (m_held.removeOne(finalPath))
        ReleaseOutputName(finalPath);
}
