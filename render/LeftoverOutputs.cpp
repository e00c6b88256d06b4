#include "render/LeftoverOutputs.h"

#include "render/OutputClaim.h"
#include "render/OutputSwap.h"
#include "tools/FileNameCodec.h"
#include "tools/FileStatus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

namespace {

constexpr qint64 abandonedAfterSeconds = 24 * 60 * 60;

// The program file a process runs, as the kernel names it; a file replaced
// since (an update) reads " (deleted)" after its path.
QString ProgramOf(qint64 pid)
{
    QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString deleted = QStringLiteral(" (deleted)");
    if (program.endsWith(deleted))
        program.chop(deleted.size());
    return program;
}

// The match of a temporary output's name in any of its forms ("pid" and, in
// the current form, "host" captured); no match for other names.
QRegularExpressionMatch TemporaryOutputName(const QString &fileName)
{
    static const QRegularExpression hostName(
        QStringLiteral("^\\.kv-(?<host>[0-9a-f]{6})-(?<pid>[0-9]+)-[0-9a-f]{8}(\\.[^.]*)?$"));
    static const QRegularExpression shortName(
        QStringLiteral("^\\.kv-(?<pid>[0-9]+)-[0-9a-f]{8}(\\.[^.]*)?$"));
    static const QRegularExpression longName(
        QStringLiteral("^\\..*\\.kalvesta-(?<pid>[0-9]+)-[0-9a-f]{8}(\\.[^.]*)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch match;
    for (const QRegularExpression *pattern : {&hostName, &shortName, &longName}) {
        match = pattern->match(fileName);
        if (match.hasMatch())
            break;
    }
    return match;
}

// Whether the file's writer is gone or has forgotten it.
bool IsLeftover(const QString &fileName, qint64 written, qint64 owner)
{
    if (QDateTime::currentSecsSinceEpoch() - written > abandonedAfterSeconds)
        return true;
    const QString host = TemporaryOutputHost(fileName);
    if (!host.isEmpty() && host != ThisHostTag())
        return false; // another machine's process: only its age tells
    return !RunsKalvesta(owner);
}

} // namespace

qint64 TemporaryOutputOwner(const QString &fileName)
{
    return TemporaryOutputName(fileName).captured(QStringLiteral("pid")).toLongLong();
}

QString TemporaryOutputHost(const QString &fileName)
{
    return TemporaryOutputName(fileName).captured(QStringLiteral("host"));
}

bool RunsKalvesta(qint64 pid)
{
    const QString program = ProgramOf(pid);
    if (program.isEmpty())
        return false;
    // The window and the command line write outputs alike, and either may
    // sweep a folder the other is writing into.
    if (program == ProgramOf(QCoreApplication::applicationPid()))
        return true;
    const QString name = QFileInfo(program).fileName();
    return name == QLatin1String("kalvesta") || name == QLatin1String("kalvesta-cli");
}

QStringList SweepLeftoverOutputs(const QString &folder)
{
    // Listed and asked by the names' bytes, so a folder or a file named with
    // bytes that are no UTF-8 is swept like any other. Only plain files count:
    // a link is never followed, and nothing else is ever opened.
    QStringList removed;
    for (const QString &name : FolderEntries(folder)) {
        if (!name.startsWith(u'.'))
            continue;
        const QString path = folder + u'/' + name;
        const std::optional<qint64> written = PlainFileWritten(path);
        if (!written)
            continue;
        bool leftover = false;
        if (IsOutputClaim(name)) {
            leftover = IsLeftoverClaim(path);
        } else {
            const qint64 owner = TemporaryOutputOwner(name);
            leftover = owner > 0 && IsLeftover(name, *written, owner);
        }
        if (leftover && ::unlink(FileNameBytes(path).constData()) == 0)
            removed << name;
    }
    return removed;
}
