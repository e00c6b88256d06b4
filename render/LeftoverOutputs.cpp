#include "render/LeftoverOutputs.h"

#include "render/OutputClaim.h"
#include "render/OutputSwap.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

bool IsAbandoned(const QFileInfo &file)
{
    return file.lastModified().secsTo(QDateTime::currentDateTime()) > abandonedAfterSeconds;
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
bool IsLeftover(const QFileInfo &file, qint64 owner)
{
    if (IsAbandoned(file))
        return true;
    const QString host = TemporaryOutputHost(file.fileName());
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
    QStringList removed;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        if (IsOutputClaim(file.fileName())) {
            if (!file.isSymLink() && IsLeftoverClaim(file) && QFile::remove(file.filePath()))
                removed << file.fileName();
            continue;
        }
        const qint64 owner = TemporaryOutputOwner(file.fileName());
        if (owner <= 0 || file.isSymLink())
            continue;
        if (!IsLeftover(file, owner))
            continue;
        if (QFile::remove(file.filePath()))
            removed << file.fileName();
    }
    return removed;
}
