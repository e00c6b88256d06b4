#include "updater/UpdaterMainForm.h"

#include "base/ErrorReport.h"
#include "base/WindowPlacement.h"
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
      Panel1(new QWidget(this)), ProgressBar1(new QProgressBar(Panel1)),
      Button1(new QPushButton(Caption::kDownload, Panel1)),
      Button2(new QPushButton(Caption::kCancel, Panel1)), IdHTTP1(new UpdateDownloader(this))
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
    layout->addWidget(Panel1);

    CentreOnScreen(*this);

    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
    connect(IdHTTP1, &UpdateDownloader::WorkBegin, this, &TMainForm::IdHTTP1WorkBegin);
    connect(IdHTTP1, &UpdateDownloader::Work, this, &TMainForm::IdHTTP1Work);
}

void TMainForm::BuildPanel()
{
    const int panelWidth = kClientWidth - 2 * kBorder;
    Panel1->setFixedSize(panelWidth, kPanelHeight);
    ProgressBar1->setGeometry(0, 11, 369, 17);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    const int button2Left = panelWidth - kButtonWidth;
    Button2->setGeometry(button2Left, 7, kButtonWidth, kButtonHeight);
    Button1->setGeometry(button2Left - kButtonGap - kButtonWidth, 7, kButtonWidth, kButtonHeight);
}

void TMainForm::Button1Click()
{
    Button1->setEnabled(false);
    ProgressBar1->show();
    // The install waits for the download (UpdateDownloader::Download): its
    // tests hold a second updater's run inside the download's progress, and
    // that order is only certain while the download waits there.
    const InstallResult result = InstallUpdate(UpdateFilesFor(FileName), QUrl(DownloadLink), *IdHTTP1);
    Failed = result.outcome == InstallResult::Outcome::Failed;
    ProgressBar1->hide();
    close();
    if (!result.message.isEmpty())
        ReportError(result.message);
}

// While a download runs, "İptal" stops it; Button1Click then closes the window.
void TMainForm::Button2Click()
{
    if (IdHTTP1->IsRunning())
        IdHTTP1->Cancel();
    else
        close();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (IdHTTP1->IsRunning()) {
        IdHTTP1->Cancel();
        event->ignore();
        return;
    }
    event->accept();
    emit Closed();
}

void TMainForm::IdHTTP1WorkBegin(qint64 AWorkCountMax)
{
    ProgressBar1->setMaximum(int(qMin<qint64>(AWorkCountMax, INT_MAX)));
}

void TMainForm::IdHTTP1Work(qint64 AWorkCount)
{
    ProgressBar1->setValue(int(qMin<qint64>(AWorkCount, ProgressBar1->maximum())));
}

} // namespace Updater
