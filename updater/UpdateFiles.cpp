#include "updater/UpdateFiles.h"

#include "updater/FileHandle.h"

#include <QFile>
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

void RemoveLeftovers(const UpdateFiles &AFiles)
{
    // The program itself is never a leftover, whatever it is called and
    // however its path is spelled (a hard link is the same file, too).
    const std::optional<FileIdentity> program = IdentityBehind(AFiles.program);
    for (const QString &leftover : {AFiles.newFile, AFiles.partialBackup}) {
        const std::optional<FileIdentity> found = IdentityAt(leftover);
        if (!found || leftover == AFiles.program || found == program)
            continue;
        // unlink never follows a link and never removes a folder.
        ::unlink(QFile::encodeName(leftover).constData());
    }
}
