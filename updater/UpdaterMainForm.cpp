/*
 * Shows the offered build's notes and drives one UpdateRun from two buttons and the close box.
 * Clicks only make requests to the run; its signals come back to move the progress bar, switch the
 * cancel button and finally close the window. The window closes in one way: the run becomes final,
 * Ended reaches RunEnded, and closeEvent then accepts and emits Closed.
 */
#include "updater/UpdaterMainForm.h"

#include "base/ErrorReport.h"
#include "base/WindowPlacement.h"
#include "updater/UpdateDownloader.h"
#include "updater/UpdateRun.h"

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

// The initialisers rely on the order of the members in the class: FileName is set before Run is
// built from it, ButtonPanel exists before its children, and Run before Downloader, which points
// into it.
TMainForm::TMainForm(const UpdateOffer &AOffer, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      FileName(AOffer.FileName), DownloadLink(AOffer.DownloadLink), VersionInfo(new QPlainTextEdit(this)),
      ButtonPanel(new QWidget(this)), DownloadProgress(new QProgressBar(ButtonPanel)),
      DownloadButton(new QPushButton(Caption::kDownload, ButtonPanel)),
      CancelButton(new QPushButton(Caption::kCancel, ButtonPanel)), Run(new UpdateRun(FileName, this)),
      Downloader(&Run->Downloader())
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
    connect(Run, &UpdateRun::StageChanged, this, &TMainForm::RunStageChanged);
    connect(Run, &UpdateRun::Ended, this, &TMainForm::RunEnded);
}

void TMainForm::BuildPanel()
{
    const int panelWidth = kClientWidth - 2 * kBorder;
    ButtonPanel->setFixedSize(panelWidth, kPanelHeight);
    DownloadProgress->setGeometry(0, 11, 369, 17);
    DownloadProgress->setTextVisible(false);
    DownloadProgress->setValue(0);
    DownloadProgress->hide();
    // The panel is 548 - 2 * 5 = 538 wide, so the cancel button starts at 463 and the download
    // button at 463 - 6 - 75 = 382, leaving 13 pixels after the progress bar's end at 369.
    const int cancelLeft = panelWidth - kButtonWidth;
    CancelButton->setGeometry(cancelLeft, 7, kButtonWidth, kButtonHeight);
    DownloadButton->setGeometry(cancelLeft - kButtonGap - kButtonWidth, 7, kButtonWidth, kButtonHeight);
}

// Starts the update and returns; the run goes on from the event loop.
void TMainForm::DownloadClick()
{
    DownloadButton->setEnabled(false);
    DownloadProgress->show();
    // Start can fail at once, but Ended is queued, so RunEnded still hides the bar after it was
    // shown above.
    Run->Start(QUrl(DownloadLink));
}

// Once the install has begun there is nothing left to cancel (running copies
// may be closing already): "İptal" is then no longer offered.
void TMainForm::RunStageChanged()
{
    CancelButton->setEnabled(Run->IsCancellable());
}

void TMainForm::CancelClick()
{
    Run->Cancel();
}

void TMainForm::RunEnded(const InstallResult &AResult)
{
    // Set before close(), because Closed ends the caller's event loop and the exit status is read
    // from this flag. A cancelled run leaves it false.
    Failed = AResult.outcome == InstallResult::Outcome::Failed;
    DownloadProgress->hide();
    close();
    if (!AResult.message.isEmpty())
        ReportError(AResult.message);
}

// The close box asks for a cancel as "İptal" does; the window itself closes
// only once the run has ended (RunEnded closes it then).
void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!Run->IsFinal()) {
        // Even a run that was only offered, which this cancel makes final at once, keeps the
        // window open here; its queued Ended closes it a moment later. During the install the
        // cancel is refused and the window simply stays.
        Run->Cancel();
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

void TMainForm::DownloadBegun(qint64 AWorkCountMax)
{
    // The bar counts in int, so a size of 3000000000 bytes is capped at INT_MAX.
    DownloadProgress->setMaximum(int(qMin<qint64>(AWorkCountMax, INT_MAX)));
}

void TMainForm::DownloadAdvanced(qint64 AWorkCount)
{
    // QProgressBar ignores a value above its maximum, so a larger count is held at the maximum and
    // the bar stays full.
    DownloadProgress->setValue(int(qMin<qint64>(AWorkCount, DownloadProgress->maximum())));
}

} // namespace Updater
