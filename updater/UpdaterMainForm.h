#pragma once

#include "updater/UpdateCheck.h"
#include "updater/UpdateFiles.h"

#include <QWidget>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class UpdateDownloader;
class UpdateInstaller;
struct InstallResult;

namespace Updater {

// The updater's one window: the release notes of the offered build with
// "İndir" (download, verify, swap, restart) and "İptal". Everything after the
// click runs on the window's event loop, step after step by signals: the
// download, then the install with its wait for the running copies to close.
class TMainForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMainForm(const UpdateOffer &AOffer, QWidget *parent = nullptr);

    QString FileName;
    QString DownloadLink;
    bool Failed = false; // an update was attempted and did not succeed

    QPlainTextEdit *VersionInfo;
    QWidget *ButtonPanel;
    QProgressBar *DownloadProgress;
    QPushButton *DownloadButton;
    QPushButton *CancelButton;
    UpdateDownloader *Downloader;
    UpdateInstaller *Installer;

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildPanel();
    void DownloadClick();
    void CancelClick();
    void DownloadBegun(qint64 AWorkCountMax);
    void DownloadAdvanced(qint64 AWorkCount);
    void DownloadFinished();
    void InstallFinished(const InstallResult &AResult);

    UpdateFiles m_files;
};

} // namespace Updater
