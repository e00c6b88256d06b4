/*
 * Turns errno values into short phrases through one switch, where codes that need the same words
 * share a case and unlisted ones fall through to the system's text.
 */
#include "updater/SystemErrorText.h"

#include <cerrno>
#include <cstring>

QString SystemErrorText(int AError)
{
    switch (AError) {
    case ENOSPC:
        return QStringLiteral("diskte yer kalmadı");
    case EDQUOT:
        return QStringLiteral("disk kotası doldu");
    case EFBIG:
        return QStringLiteral("dosya, dosya sisteminin sınırından büyük");
    case EIO:
        return QStringLiteral("disk okunurken ya da yazılırken giriş/çıkış hatası oldu");
    case EROFS:
        return QStringLiteral("dosya sistemi salt okunur");
    case EACCES:
    case EPERM:
        return QStringLiteral("erişim izni yok");
    case ENOENT:
        return QStringLiteral("dosya ya da klasör yok");
    case EEXIST:
        return QStringLiteral("bu adda bir dosya zaten var");
    // open with O_NOFOLLOW reports ELOOP when the last name is a link, hence a wording about a
    // link and not about a loop.
    case ELOOP:
        return QStringLiteral("bu ad bir bağlantı");
    case EISDIR:
        return QStringLiteral("bu adda bir klasör var");
    case ENOTDIR:
        return QStringLiteral("yoldaki bir ad klasör değil");
    case ENOTEMPTY:
        return QStringLiteral("klasör boş değil");
    case ENAMETOOLONG:
        return QStringLiteral("ad çok uzun");
    case EXDEV:
        return QStringLiteral("dosyalar ayrı dosya sistemlerinde");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("dosya kullanımda");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("açık dosya sayısı sınırda");
    case ENOMEM:
        return QStringLiteral("bellek yetmedi");
    default:
        // On Linux, EINVAL (22) gives "sistem hatası 22: " followed by strerror's text.
        return QStringLiteral("sistem hatası %1: %2")
            .arg(AError)
            .arg(QString::fromLocal8Bit(std::strerror(AError)));
    }
}

QString LastSystemErrorText()
{
    // Later calls may overwrite errno, so this has to run before any cleanup that follows the
    // failure.
    return SystemErrorText(errno);
}
