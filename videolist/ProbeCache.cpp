#include "videolist/ProbeCache.h"

#include "tools/FileNameCodec.h"
#include "tools/ToolRunner.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>
#include <time.h>

namespace {

const QByteArray entryMark = QByteArrayLiteral("KalvestaProbe 1\n");

// A cache looks at the folder's size at its first store and then after an
// eighth of its limits more: so the folder is listed once per that many
// probes, never once per probe, and outgrows its limits by at most that much
// while a run goes on.
constexpr int pruneShare = 8;

qint64 Nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

struct FileStamp
{
    QByteArray bytes; // empty: no regular file
    qint64 changedNs = 0;
};

// What tells one state of a regular file from another.
FileStamp StampOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(FileNameBytes(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    const qint64 modified = Nanoseconds(info.st_mtim);
    const qint64 changed = Nanoseconds(info.st_ctim);
    FileStamp stamp;
    stamp.bytes = QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino)) +
                  ':' + QByteArray::number(qint64(info.st_size)) + ':' + QByteArray::number(modified) + ':' +
                  QByteArray::number(changed);
    stamp.changedNs = qMax(modified, changed);
    return stamp;
}

qint64 NowNs()
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

} // namespace

ProbeCache::ProbeCache(QString dir, Limits limits) : m_dir(std::move(dir)), m_limits(limits) {}

ProbeCache::Ticket ProbeCache::Look(const ToolCommand &command, const QString &source) const
{
    if (m_dir.isEmpty())
        return {};
    const FileStamp tool = StampOf(command.program);
    const FileStamp file = StampOf(source);
    if (tool.bytes.isEmpty() || file.bytes.isEmpty())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(entryMark);
    hash.addData(FileNameBytes(command.program) + '\0' + tool.bytes + '\0');
    for (const QString &argument : command.arguments)
        hash.addData(FileNameBytes(argument) + '\0');
    hash.addData(file.bytes);
    return {hash.result().toHex(),
            NowNs() - file.changedNs >= qint64(m_limits.settleSeconds) * 1'000'000'000};
}

QString ProbeCache::EntryPath(const Ticket &ticket) const
{
    return m_dir + QString::fromLatin1(ticket.key);
}

std::optional<ToolRun> ProbeCache::Find(const Ticket &ticket) const
{
    if (ticket.key.isEmpty())
        return std::nullopt;
    QFile file(EntryPath(ticket));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = entryMark + ticket.key + '\n';
    const QByteArray content = file.read(header.size() + m_limits.entryBytes + 1);
    if (!content.startsWith(header) || content.size() - header.size() > m_limits.entryBytes)
        return std::nullopt;
    // Used now: the least recently used entries are the first to go.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    ToolRun run;
    run.started = true;
    run.exitCode = 0;
    run.lines = QString::fromUtf8(content.mid(header.size())).split(u'\n');
    return run;
}

void ProbeCache::Keep(const Ticket &ticket, const ToolCommand &command, const QString &source,
                      const ToolRun &run)
{
    if (ticket.key.isEmpty() || !ticket.settled || !run.succeeded() || run.lines.isEmpty())
        return;
    // Changed while ffprobe read it: what it printed may be of neither state.
    if (Look(command, source).key != ticket.key)
        return;
    const QByteArray output = run.lines.join(u'\n').toUtf8();
    if (output.size() > m_limits.entryBytes)
        return;
    Store(ticket, entryMark + ticket.key + '\n' + output);
}

void ProbeCache::Store(const Ticket &ticket, const QByteArray &content)
{
    if (!QDir().mkpath(m_dir))
        return;
    QSaveFile file(EntryPath(ticket));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return;
    ++m_storesSincePrune;
    m_bytesSincePrune += content.size();
    // The first store of each cache looks at the folder, then every so many.
    if (!m_pruned || m_storesSincePrune * pruneShare >= m_limits.entries ||
        m_bytesSincePrune * pruneShare >= m_limits.bytes)
        Prune();
}

void ProbeCache::Prune()
{
    const QFileInfoList entries =
        QDir(m_dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Time);
    qint64 count = entries.size();
    qint64 bytes = 0;
    for (const QFileInfo &entry : entries)
        bytes += entry.size();
    // Newest first: the oldest go from the end.
    for (auto entry = entries.rbegin();
         entry != entries.rend() && (count > m_limits.entries || bytes > m_limits.bytes); ++entry) {
        if (QFile::remove(entry->filePath())) {
            --count;
            bytes -= entry->size();
        }
    }
    m_pruned = true;
    m_storesSincePrune = 0;
    m_bytesSincePrune = 0;
}

ToolRun ProbeCache::Run(const ToolCommand &command, const QString &source, const QString &workDir)
{
    const Ticket ticket = Look(command, source);
    if (std::optional<ToolRun> remembered = Find(ticket))
        return *remembered;
    const ToolRun run = RunToolAndWait(command, workDir);
    Keep(ticket, command, source, run);
    return run;
}
