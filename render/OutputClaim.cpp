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

// The names tried for a job, in order, until one is claimed and free: wanted
// first (when replaceExisting is false only while no file is there), then
// "baseName (2).ext", "(3)" …; a real claim and a preview of one go the same
// way, so a dry run names what a run would write.
template <typename Claim, typename Release>
QString FirstFreeName(const QString &wanted, bool replaceExisting, const QString &baseName,
                      const QString &extension, Claim claim, Release release)
{
    const QString folder = QFileInfo(wanted).path() + u'/';
    const QString dotExtension = u'.' + extension;
    QString path = wanted;
    for (int number = 2; number < claimAttempts; ++number) {
        // A file appearing under a name after its claim was made would be
        // another program's that claims nothing; the file is looked at after
        // the claim, so a name once held is free of Kalvesta's writers.
        const ClaimResult result = claim(path);
        if (result == ClaimResult::Impossible)
            return {};
        if (result == ClaimResult::Claimed) {
            if ((path == wanted && replaceExisting) || !PathExists(path))
                return path;
            release(path);
        }
        path = folder + FittingFileName(baseName, QStringLiteral(" (%1)").arg(number) + dotExtension);
    }
    return {};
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
    return FirstFreeName(wanted, replaceExisting, baseName, extension, ClaimOutputName, ReleaseOutputName);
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

QString ClaimPreview::Take(const QString &wanted, bool replaceExisting, const QString &baseName,
                           const QString &extension)
{
    const auto claim = [this](const QString &path) {
        const QString claimPath = ClaimPath(path);
        if (m_taken.contains(path) || (PathExists(claimPath) && !IsLeftoverClaim(claimPath)))
            return ClaimResult::Taken;
        m_taken.insert(path);
        return ClaimResult::Claimed;
    };
    const auto release = [this](const QString &path) { m_taken.remove(path); };
    const QString path = FirstFreeName(wanted, replaceExisting, baseName, extension, claim, release);
    return path.isEmpty() ? wanted : path;
}
