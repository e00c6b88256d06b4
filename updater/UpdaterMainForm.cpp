#include "updater/UpdaterMainForm.h"

#include "base/ErrorReport.h"
#include "base/WindowPlacement.h"
#include "updater/UpdateDownloader.h"
#include "updater/UpdateInstaller.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace Caption {
const QString kTitle = QStringLiteral("Otomatik Güncelleştirme");
const QString kDownload = QStringLiteral("İndir");
const QString kCancel = QStringLiteral("İptal");
} // namespace Caption

namespace Updater {

namespace {
constexpr int kClientWidth = 548;
constexpr int kClientHeight = 310;
constexpr int kBorder = 5;
constexpr int kPanelHeight = 35;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 6;
} // namespace

TMainForm::TMainForm(const UpdateOffer &AOffer, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      FileName(AOffer.FileName), DownloadLink(AOffer.DownloadLink), VersionInfo(new QPlainTextEdit(this)),
      ButtonPanel(new QWidget(this)), DownloadProgress(new QProgressBar(ButtonPanel)),
      DownloadButton(new QPushButton(Caption::kDownload, ButtonPanel)),
      CancelButton(new QPushButton(Caption::kCancel, ButtonPanel)), Downloader(new UpdateDownloader(this)),
      Installer(new UpdateInstaller(this))
{
    setWindowTitle(Caption::kTitle);
    setFixedSize(kClientWidth, kClientHeight);
    VersionInfo->setReadOnly(true);
    VersionInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    VersionInfo->setPlainText(AOffer.Description);
    BuildPanel();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    layout->addWidget(VersionInfo);
    layout->addWidget(ButtonPanel);

    CentreOnScreen(*this);

    connect(DownloadButton, &QPushButton::clicked, this, &TMainForm::DownloadClick);
    connect(CancelButton, &QPushButton::clicked, this, &TMainForm::CancelClick);
    connect(Downloader, &UpdateDownloader::WorkBegin, this, &TMainForm::DownloadBegun);
    connect(Downloader, &UpdateDownloader::Work, this, &TMainForm::DownloadAdvanced);
    connect(Downloader, &UpdateDownloader::Finished, this, &TMainForm::DownloadFinished);
    connect(Installer, &UpdateInstaller::Finished, this, &TMainForm::InstallFinished);
}

void TMainForm::BuildPanel()
{
    const int panelWidth = kClientWidth - 2 * kBorder;
    ButtonPanel->setFixedSize(panelWidth, kPanelHeight);
    DownloadProgress->setGeometry(0, 11, 369, 17);
    DownloadProgress->setTextVisible(false);
    DownloadProgress->setValue(0);
    DownloadProgress->hide();
    const int cancelLeft = panelWidth - kButtonWidth;
    CancelButton->setGeometry(cancelLeft, 7, kButtonWidth, kButtonHeight);
    DownloadButton->setGeometry(cancelLeft - kButtonGap - kButtonWidth, 7, kButtonWidth, kButtonHeight);
}

// Starts the download and returns; DownloadFinished goes on from there.
void TMainForm::DownloadClick()
{
    DownloadButton->setEnabled(false);
    DownloadProgress->show();
    m_files = UpdateFilesFor(FileName);
    if (const std::optional<InstallResult> refused = RefuseInstall(m_files))
        return InstallFinished(*refused);
    Downloader->Start(QUrl(DownloadLink), m_files.newFile);
}

// While a download runs, "İptal" stops it; the window closes once it has
// ended. Once the install has begun it runs to its end (running copies may
// be closing already), so there is nothing left to cancel.
void TMainForm::CancelClick()
{
    if (Downloader->IsRunning())
        Downloader->Cancel();
    else if (!Installer->IsRunning())
        close();
}

void TMainForm::DownloadFinished()
{
    CancelButton->setEnabled(false);
    Installer->Start(m_files, Downloader->TakeResult());
}

void TMainForm::InstallFinished(const InstallResult &AResult)
{
    Failed = AResult.outcome == InstallResult::Outcome::Failed;
    DownloadProgress->hide();
    close();
    if (!AResult.message.isEmpty())
        ReportError(AResult.message);
}

// Closing the window during a download cancels it, as "İptal" does; during
// the install the window stays until the install has ended.
void TMainForm::closeEvent(QCloseEvent *event)
{
    if (Downloader->IsRunning())
        Downloader->Cancel();
    if (Downloader->IsRunning() || Installer->IsRunning()) {
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

void TMainForm::DownloadBegun(qint64 AWorkCountMax)
{
    DownloadProgress->setMaximum(int(qMin<qint64>(AWorkCountMax, INT_MAX)));
}

void TMainForm::DownloadAdvanced(qint64 AWorkCount)
{
    DownloadProgress->setValue(int(qMin<qint64>(AWorkCount, DownloadProgress->maximum())));
}

} // namespace Updater
