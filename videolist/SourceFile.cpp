/*
 * Turns a path's kind into a Turkish reason why it cannot be a source, where an empty string means
 * no problem was found. The one-argument form asks KindOf and passes the kind on, and only a
 * regular file has its read permission looked at.
 */
#include "videolist/SourceFile.h"

#include "videolist/VideoFileName.h"

namespace Caption {
const QString missing = QStringLiteral("dosya bulunamadı");
const QString folder = QStringLiteral("bir klasör, video dosyası değil");
const QString fifo = QStringLiteral("bir FIFO (adlandırılmış boru), video dosyası değil");
const QString device = QStringLiteral("bir aygıt dosyası, video dosyası değil");
const QString socket = QStringLiteral("bir soket, video dosyası değil");
const QString linkLoop = QStringLiteral("sembolik bağlantılar döngü oluşturuyor, dosyaya ulaşılamıyor");
const QString noAccess = QStringLiteral("bulunduğu klasöre erişim izni yok");
const QString unreadable = QStringLiteral("okuma izni yok");
const QString noPicture = QStringLiteral("Bu dosyada görüntü yok.");
} // namespace Caption

QString SourceFileProblem(const QString &path)
{
    return SourceFileProblem(path, KindOf(path));
}

QString SourceFileProblem(const QString &path, PathKind kind)
{
    switch (kind) {
    case PathKind::RegularFile:
        return IsReadable(path) ? QString() : Caption::unreadable;
    case PathKind::Folder:
        return Caption::folder;
    case PathKind::Fifo:
        return Caption::fifo;
    case PathKind::Device:
        return Caption::device;
    case PathKind::Socket:
        return Caption::socket;
    case PathKind::LinkLoop:
        return Caption::linkLoop;
    case PathKind::NoAccess:
        return Caption::noAccess;
    // Both kinds leave the switch for the return below. With no default label, a compiler can warn
    // when a new PathKind is not handled here; until then it would be told as missing.
    case PathKind::Missing:
    case PathKind::NotAFolder:
        break;
    }
    return Caption::missing;
}

bool IsMissingSource(PathKind kind)
{
    return kind == PathKind::Missing || kind == PathKind::NotAFolder;
}

VideoEntry UnprobedEntry(const QString &path)
{
    VideoEntry entry;
    entry.Caption = path;
    entry.typeText = TypeText(path);
    // A new VideoEntry starts as readable, so this has to be cleared: with its size still 0x0,
    // NoPictureProblem would otherwise say the file has no picture.
    entry.readable = false;
    return entry;
}

bool HasPicture(const VideoEntry &entry)
{
    return entry.width > 0 && entry.height > 0;
}

QString NoPictureProblem(const VideoEntry &entry)
{
    return entry.readable && !HasPicture(entry) ? Caption::noPicture : QString();
}
