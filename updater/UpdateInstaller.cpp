#include "UpdateInstaller.h"

#include "ProcessKiller.h"
#include "UpdateVerifier.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Caption {
const QString kDownloadFailed = QStringLiteral("Güncelleme indirilemedi: %1");
const QString kSwapFailed =
    QStringLiteral("Güncelleme yüklenemedi: %1 Program eski sürümüyle yeniden başlatıldı.");
const QString kNoBackup = QStringLiteral("%1 yedeği oluşturulamadı.");
const QString kNotReplaced = QStringLiteral("%1 yerine konamadı (%2).");
const QString kNotStarted = QStringLiteral("Güncelleme yüklendi ama %1 başlatılamadı.");
} // namespace Caption

namespace {

InstallResult Failure(const QString &message)
{
    return {InstallResult::Outcome::Failed, message};
}

// Copies the program to the backup, replacing an older backup. The copy
// keeps the program's permissions.
bool MakeBackup(const UpdateFiles &files)
{
    if (QFile::exists(files.backup) && !QFile::remove(files.backup))
        return false;
    return QFile::copy(files.program, files.backup);
}

// One rename in the same folder: the program path names either the old or
// the new build at every moment, never nothing.
QString ReplaceProgram(const UpdateFiles &files)
{
    QFile::setPermissions(files.newFile, QFile::permissions(files.program));
    if (std::rename(QFile::encodeName(files.newFile).constData(),
                    QFile::encodeName(files.program).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

InstallResult SwapFailed(const UpdateFiles &files, const QString &reason)
{
    QFile::remove(files.newFile);
    QProcess::startDetached(files.program, {});
    return Failure(Caption::kSwapFailed.arg(reason));
}

} // namespace

InstallResult InstallUpdate(const UpdateFiles &AFiles, const QUrl &ALink, UpdateDownloader &ADownloader)
{
    const UpdateDownloader::Result download = ADownloader.Download(ALink, AFiles.newFile);
    if (download.status != UpdateDownloader::Status::Done) {
        QFile::remove(AFiles.newFile);
        if (download.status == UpdateDownloader::Status::Cancelled)
            return {InstallResult::Outcome::Cancelled, {}};
        return Failure(Caption::kDownloadFailed.arg(download.errorText));
    }
    const UpdateVerdict verdict = VerifyUpdate(AFiles.newFile, AFiles.program);
    if (verdict != UpdateVerdict::Genuine) {
        QFile::remove(AFiles.newFile);
        return Failure(VerdictText(verdict));
    }

    KillProcessByName(QFileInfo(AFiles.program).fileName());
    if (!MakeBackup(AFiles))
        return SwapFailed(AFiles, Caption::kNoBackup.arg(AFiles.backup));
    if (const QString reason = ReplaceProgram(AFiles); !reason.isEmpty())
        return SwapFailed(AFiles, Caption::kNotReplaced.arg(AFiles.program, reason));
    if (!QProcess::startDetached(AFiles.program, {}))
        return Failure(Caption::kNotStarted.arg(AFiles.program));
    return {InstallResult::Outcome::Installed, {}};
}
