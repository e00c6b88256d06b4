/*
 * Copies the chosen overlay pictures under tick-based names and cleans up after runs.
 * CopyOverlayPictures writes straight into TempDir, while OverlayCopies gives a run its own folder
 * with a lock file beside it, held until the folder is gone. RemoveLeftOverlayCopies finds such
 * folders by their prefix and deletes those whose lock it can take.
 */
#include "encoding/OverlayPictures.h"

#include "assets/PictureLibrary.h"
#include "encoding/FilterGraph.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <atomic>
#include <chrono>

namespace {

const QString runPrefix = QStringLiteral("pictures-");
const QString lockSuffix = QStringLiteral(".lock");

void ReplaceCopy(const QString &source, const QString &target)
{
    // An empty target stands for a picture that is not chosen, so CopyPictures can pass all three
    // without asking.
    if (target.isEmpty() || !QFile::exists(source))
        return;
    // QFile::copy refuses to overwrite an existing file.
    QFile::remove(target);
    QFile::copy(source, target);
}

void CopyPictures(const RenderSettings &settings, const WorkFolders &folders,
                  const OverlayPicturePaths &paths)
{
    ReplaceCopy(PictureFilePath(folders.FilterDir, settings.cbFilterText), paths.filter);
    ReplaceCopy(PictureFilePath(folders.FrameDir, settings.cbFrameText), paths.frame);
    ReplaceCopy(PictureFilePath(folders.LogoDir, settings.cbLogoText), paths.logo);
}

bool AnyPictureChosen(const RenderSettings &settings)
{
    return FilterChosen(settings) || FramePictureChosen(settings) || LogoChosen(settings);
}

// A lock that is not held any more: its program has ended (or it was never
// written).
bool Abandoned(const QString &lockPath)
{
    QLockFile lock(lockPath);
    // With 0 a lock never goes stale by age, so a long run keeps its folder; QLockFile still
    // recognises a lock whose process has died.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return false;
    lock.unlock();
    return true;
}

} // namespace

QString TickText()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

QString TempPictureName(const QString &kind, const QString &tick)
{
    return kind + u'_' + tick + QStringLiteral(".png");
}

// The folder is joined to the name as it stands, so it must end with a slash.
OverlayPicturePaths TempPicturePaths(const RenderSettings &settings, const QString &folder,
                                     const QString &tick)
{
    OverlayPicturePaths paths;
    if (FilterChosen(settings))
        paths.filter = folder + TempPictureName(QStringLiteral("filter"), tick);
    if (FramePictureChosen(settings))
        paths.frame = folder + TempPictureName(QStringLiteral("frame"), tick);
    if (LogoChosen(settings))
        paths.logo = folder + TempPictureName(QStringLiteral("logo"), tick);
    return paths;
}

void CopyOverlayPictures(const RenderSettings &settings, const WorkFolders &folders, const QString &tick)
{
    CopyPictures(settings, folders, TempPicturePaths(settings, folders.TempDir, tick));
}

OverlayCopies::OverlayCopies(const RenderSettings &settings, const WorkFolders &folders)
{
    // Folder and lock stay empty here, which leaves the destructor nothing to do.
    if (!AnyPictureChosen(settings))
        return;
    // Two runs of one program can start within one tick; the counter keeps
    // their folders apart.
    static std::atomic<int> runs = 0;
    const QString tick = TickText();
    // Process 4120 at tick 98765 gets pictures-4120-98765-1 for its first run, with
    // pictures-4120-98765-1.lock beside it.
    const QString name = runPrefix + QString::number(QCoreApplication::applicationPid()) + u'-' + tick +
                         u'-' + QString::number(++runs);
    // The lock first: a folder without a held lock is fair game for a sweep.
    m_lock = std::make_unique<QLockFile>(folders.TempDir + name + lockSuffix);
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);
    m_folder = folders.TempDir + name + u'/';
    QDir().mkpath(m_folder);
    m_paths = TempPicturePaths(settings, m_folder, tick);
    CopyPictures(settings, folders, m_paths);
}

OverlayCopies::~OverlayCopies()
{
    // An empty path would make QDir mean the working directory, and that would be deleted. The
    // folder goes while the lock is still held, so a sweep in another program does not touch it
    // meanwhile.
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    if (m_lock)
        m_lock->unlock(); // also removes the lock file
}

void RemoveLeftOverlayCopies(const WorkFolders &folders)
{
    QDir temp(folders.TempDir);
    // The lock files share the prefix, but the Dirs filter keeps them out of the list.
    const QStringList names = temp.entryList({runPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString lockPath = temp.filePath(name + lockSuffix);
        // A folder whose lock is held belongs to a live run and is passed over.
        if (!Abandoned(lockPath))
            continue;
        QDir(temp.filePath(name)).removeRecursively();
        QFile::remove(lockPath);
    }
}
