#include "updater/UpdateFiles.h"

#include "updater/FileHandle.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString ChangeFileExt(const QString &AFileName, const QString &AExtension)
{
    const qsizetype nameStart = AFileName.lastIndexOf(u'/') + 1;
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    return (dot >= nameStart ? AFileName.left(dot) : AFileName) + AExtension;
}

namespace {

// The program's name with the extension, unless that is the program's own
// name (a program called "x.new" downloads into "x.new.new").
QString BesideProgram(const QString &program, const QString &extension)
{
    const QString changed = ChangeFileExt(program, extension);
    return changed == program ? program + extension : changed;
}

} // namespace

UpdateFiles UpdateFilesFor(const QString &AFileName)
{
    const QString backup = BesideProgram(AFileName, QStringLiteral(".old"));
    return {AFileName, BesideProgram(AFileName, QStringLiteral(".new")), backup,
            backup + QStringLiteral(".part")};
}

bool ClaimPartialFile(int AHandle)
{
    return ::flock(AHandle, LOCK_SH | LOCK_NB) == 0;
}

namespace {

// A leftover is a file nobody claims: its creator, were it alive, would hold
// a shared lock on it, so an exclusive one is to be had only when it is gone.
void RemoveUnclaimed(const QString &leftover, const FileIdentity &found)
{
    const QByteArray name = QFile::encodeName(leftover);
    const FileHandle opened(
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!opened.IsOpen()) {
        // A link is no updater's file; unlink never follows it.
        if (errno == ELOOP)
            ::unlink(name.constData());
        return;
    }
    if (IdentityOf(opened.Get()) != found || ::flock(opened.Get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // While the lock is held no updater removes the file, so no other can
    // take its name before the unlink.
    RemoveIfSame(leftover, found);
}

} // namespace

void RemoveLeftovers(const UpdateFiles &AFiles)
{
    // The program itself is never a leftover, whatever it is called and
    // however its path is spelled (a hard link is the same file, too).
    const std::optional<FileIdentity> program = IdentityBehind(AFiles.program);
    for (const QString &leftover : {AFiles.newFile, AFiles.partialBackup}) {
        const std::optional<FileIdentity> found = IdentityAt(leftover);
        if (found && leftover != AFiles.program && found != program)
            RemoveUnclaimed(leftover, *found);
    }
}
