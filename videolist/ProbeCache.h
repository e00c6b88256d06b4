#pragma once

#include "tools/ToolCommand.h"
#include "tools/ToolRun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// How much a probe cache keeps, and of which files.
struct ProbeCacheLimits
{
    int entries = 4096;
    qint64 bytes = 32 * 1024 * 1024;
    qint64 entryBytes = 256 * 1024;
    // How long a file must have stayed unchanged to be remembered.
    int settleSeconds = 2;
};

// What ffprobe printed about a file, kept on disk for as long as the file and
// the ffprobe stay the same. Almost all of a probe is ffprobe starting up
// (about 0.1 s of a core, most of it the dynamic loader binding its 200-odd
// libraries), as much as encoding a short clip costs: a file the list or an
// earlier run has probed is not probed again.
//
// A remembered run belongs to the exact tool file and arguments and to the
// source's device, inode, size, modification and change times (to the
// nanosecond). A file changed within the last two seconds is not remembered:
// a write in the same clock tick as the look would leave its times as they
// were. The folder is held to a number of entries and of bytes (the least
// recently used go first), each entry to a size; entries are written whole (a
// temporary file renamed), so runs side by side share the folder.
class ProbeCache
{
public:
    using Limits = ProbeCacheLimits;

    // dir: the cache folder, made when the first entry is stored; an empty
    // dir remembers nothing.
    explicit ProbeCache(QString dir, Limits limits = {});

    // One probe of one source as things stand before it runs.
    struct Ticket
    {
        QByteArray key;       // empty: the source or the tool cannot be looked at
        bool settled = false; // the source has not changed for settleSeconds
    };
    Ticket Look(const ToolCommand &command, const QString &source) const;

    // The run remembered for the ticket: its output, exit status 0.
    std::optional<ToolRun> Find(const Ticket &ticket) const;
    // Remembers a successful run of the ticket's probe, if the source was
    // settled and has not changed while it ran.
    void Keep(const Ticket &ticket, const ToolCommand &command, const QString &source, const ToolRun &run);

    // The run of command on source: the remembered one, else a real one
    // (RunToolAndWait in workDir), which is then remembered.
    ToolRun Run(const ToolCommand &command, const QString &source, const QString &workDir);

private:
    QString EntryPath(const Ticket &ticket) const;
    void Store(const Ticket &ticket, const QByteArray &content);
    void Prune();

    QString m_dir;
    Limits m_limits;
    bool m_pruned = false;
    int m_storesSincePrune = 0;
    qint64 m_bytesSincePrune = 0;
};
