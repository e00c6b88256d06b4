#pragma once

#include "updater/UpdateCheck.h"

#include <QWidget>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class UpdateDownloader;
class UpdateRun;
struct InstallResult;

namespace Updater {

// The updater's one window: the release notes of the offered build with
// "İndir" (download, verify, swap, restart) and "İptal". The update itself is
// the window's UpdateRun, which runs on the window's event loop; "İptal" and
// the close box ask it to cancel, and the window closes only once the run has
// ended, with that end's report.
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
    UpdateRun *Run;
    UpdateDownloader *Downloader; // the run's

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
    void RunStageChanged();
    void RunEnded(const InstallResult &AResult);
};

} // namespace Updater
