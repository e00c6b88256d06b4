#include "tests/support/ByteNames.h"

#include "tools/FileNameCodec.h"

#include <cstdio>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int RemoveOne(const char *path, const struct stat *, int kind, struct FTW *)
{
    // What cannot be removed stays; the rest still goes.
    if (kind == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

// An unreadable folder cannot be walked: every folder is opened up first.
int OpenUp(const char *path, const struct stat *, int kind, struct FTW *)
{
    if (kind == FTW_D || kind == FTW_DNR)
        ::chmod(path, 0700);
    return 0;
}

} // namespace

bool TouchBytes(const QByteArray &path)
{
    FILE *file = std::fopen(path.constData(), "w");
    return file && std::fclose(file) == 0;
}

void RemoveTree(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QByteArray bytes = FileNameBytes(folder);
    ::nftw(bytes.constData(), OpenUp, 16, FTW_PHYS);
    ::nftw(bytes.constData(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

QByteArray ByteNamedFolder::bytes() const
{
    return FileNameBytes(m_dir.path());
}
