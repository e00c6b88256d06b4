/*
 * Picks the folder the tools run from in two passes over the same ordered list, first for a
 * complete set, then for a partial one. Only the presence of files is tested here, not their
 * digests.
 */
#include "tools/ToolFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

QString BundledToolFolder(const QString &programDir)
{
    // cleanPath resolves ".." and drops a trailing slash: /opt/k/bin gives /opt/k/lib/kalvesta,
    // and withSlash adds the end slash callers need to append a name.
    return withSlash(QDir::cleanPath(programDir + QStringLiteral("/../lib/kalvesta")));
}

QStringList MissingTools(const ToolSet &tools, const QString &folder)
{
    QStringList missing;
    for (const QString &name : tools.Names())
        if (!QFileInfo(folder + name).isFile())
            missing << name;
    return missing;
}

ToolFolder FindToolFolder(const ToolSet &tools, const QString &userBinDir, const QString &programDir)
{
    ToolFolder found;
    found.searched = {withSlash(userBinDir), BundledToolFolder(programDir)};
    for (const QString &folder : found.searched) {
        if (MissingTools(tools, folder).isEmpty()) {
            found.folder = folder;
            return found;
        }
    }
    for (const QString &folder : found.searched) {
        // Fewer missing than named means at least one tool is there.
        if (MissingTools(tools, folder).size() < tools.Names().size()) {
            found.folder = folder;
            return found;
        }
    }
    found.folder = found.searched.first();
    return found;
}
