#include "render/TThumbnailForm.h"

#include "base/ReportedConnect.h"
#include "base/WindowPlacement.h"
#include "render/ThumbnailFiles.h"
#include "render/ThumbnailGrab.h"
#include "render/ThumbnailPosition.h"
#include "render/ThumbnailProbe.h"
#include "tools/ToolProcess.h"
#include "videolist/MediaProbe.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {
namespace Caption {
const QString title = QStringLiteral("Küçük Resim");
const QString titleAt = QStringLiteral("Küçük Resim (%1)");
const QString random = QStringLiteral("Rastgele");
const QString save = QStringLiteral("Kaydet");
const QString exit = QStringLiteral("Çıkış");
const QString jpegFilter = QStringLiteral("Jpeg Dosyaları (*.jpg)");
const QString readingDuration = QStringLiteral("Süre okunuyor…");
const QString noFrame = QStringLiteral("Bu saniyeden kare alınamadı (%1).");
} // namespace Caption

constexpr int grabDelayMs = 250;

QString execSaveDialog(QFileDialog &ADialog)
{
    return ADialog.exec() == QDialog::Accepted ? ADialog.selectedFiles().value(0) : QString();
}

QPushButton *makeButton(const QString &ACaption, QWidget *AParent)
{
    auto *button = new QPushButton(ACaption, AParent);
    button->setFixedSize(75, 25);
    return button;
}
} // namespace

TThumbnailForm::TThumbnailForm(const Workspace &AWorkspace, QWidget *parent)
    : QDialog(parent), randomGenerator(QRandomGenerator::global()), runSaveDialog(execSaveDialog),
      m_workspace(AWorkspace)
{
    setWindowTitle(Caption::title);
    initPicturePanel();
    initButtonStrip();
    initSaveDialog();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlPicture, 1);
    layout->addWidget(pnlButtons);

    tmrGrabDelay = new QTimer(this);
    tmrGrabDelay->setSingleShot(true);
    tmrGrabDelay->setInterval(grabDelayMs);
    ConnectReported(tmrGrabDelay, &QTimer::timeout, this, &TThumbnailForm::GrabFrame);

    resize(650, 438);
    CentreOnScreen(*this);
}

// A grab still running ends with the window, and its picture file goes.
TThumbnailForm::~TThumbnailForm()
{
    if (m_grab && m_grab->IsRunning()) {
        m_grab.reset();
        QFile::remove(m_grabFile);
    }
}

void TThumbnailForm::initPicturePanel()
{
    pnlPicture = new QWidget(this);
    auto *column = new QVBoxLayout(pnlPicture);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(0);
    imgFrame = new ImagePicturePanel(pnlPicture, ImagePicturePanel::Backdrop::None);
    tbPosition = new QSlider(Qt::Horizontal, pnlPicture);
    tbPosition->setRange(0, 100);
    tbPosition->setPageStep(10);
    tbPosition->setTickPosition(QSlider::TicksBelow);
    tbPosition->setTickInterval(100);
    tbPosition->setFixedHeight(27);
    column->addWidget(imgFrame, 1);
    column->addWidget(tbPosition);
    ConnectReported(tbPosition, &QSlider::valueChanged, this, &TThumbnailForm::tbPositionChange);
}

void TThumbnailForm::initButtonStrip()
{
    pnlButtons = new QWidget(this);
    pnlButtons->setFixedHeight(33);
    auto *row = new QHBoxLayout(pnlButtons);
    row->setContentsMargins(5, 1, 5, 7);
    btnRandom = makeButton(Caption::random, pnlButtons);
    btnSave = makeButton(Caption::save, pnlButtons);
    btnExit = makeButton(Caption::exit, pnlButtons);
    // Nothing to save until a picture is shown.
    btnSave->setEnabled(false);
    lblGrabResult = new QLabel(pnlButtons);
    lblGrabResult->setAlignment(Qt::AlignCenter);
    row->addWidget(btnRandom);
    row->addWidget(lblGrabResult, 1);
    row->addWidget(btnSave);
    row->addWidget(btnExit);
    ConnectReported(btnRandom, &QPushButton::clicked, this, &TThumbnailForm::btnRandomClick);
    ConnectReported(btnSave, &QPushButton::clicked, this, &TThumbnailForm::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TThumbnailForm::btnExitClick);
}

void TThumbnailForm::initSaveDialog()
{
    SavePictureDialog = new QFileDialog(this);
    SavePictureDialog->setAcceptMode(QFileDialog::AcceptSave);
    SavePictureDialog->setFileMode(QFileDialog::AnyFile);
    SavePictureDialog->setNameFilter(Caption::jpegFilter);
    SavePictureDialog->setDefaultSuffix(QStringLiteral("jpg"));
}

void TThumbnailForm::PrepareForm()
{
    SaveFileName = ThumbnailSaveName(FileName);
    SavePictureDialog->selectFile(SaveFileName);
    if (KnownSeconds)
        SetDuration(ThumbnailSliderMaximum(*KnownSeconds));
    else
        StartDurationProbe();
}

// Until ffprobe answers there is no range to pick from: the slider and
// "Rastgele" wait, and the strip says why.
void TThumbnailForm::StartDurationProbe()
{
    tbPosition->setEnabled(false);
    btnRandom->setEnabled(false);
    lblGrabResult->setText(Caption::readingDuration);
    const ToolCommand command = ThumbnailProbeCommand(m_workspace, FileName);
    m_probe = std::make_unique<ToolProcess>();
    ConnectReported(m_probe.get(), &ToolProcess::Finished, this, &TThumbnailForm::ProbeEnded);
    m_probe->Start(command.program, command.arguments, m_workspace.folders.WorkDir);
}

void TThumbnailForm::ProbeEnded(const ToolRun &run)
{
    // Finished comes from inside the process object: it goes once that returns.
    m_probe.release()->deleteLater();
    tbPosition->setEnabled(true);
    btnRandom->setEnabled(true);
    lblGrabResult->clear();
    SetDuration(ThumbnailProbedMaximum(run));
}

void TThumbnailForm::SetDuration(int AMaximum)
{
    tbPosition->setMaximum(AMaximum);
    tbPosition->setTickInterval(qMax(1, AMaximum));
    btnRandomClick();
    emit DurationRead(AMaximum);
}

// Every way out of the window (Çıkış, the close box, Esc) ends here: a probe
// still running is ended with its whole process group before the window hides.
void TThumbnailForm::done(int AResult)
{
    m_probe.reset();
    QDialog::done(AResult);
}

void TThumbnailForm::btnRandomClick()
{
    const int second = RandomThumbnailSecond(tbPosition->maximum(), *randomGenerator);
    // The slider reports only changes: a draw of the second it already shows
    // (0 when the picker opens) must still bring its picture. A file without
    // a duration has no second to show.
    if (second == tbPosition->value() && tbPosition->maximum() > 0)
        tbPositionChange(second);
    else
        tbPosition->setValue(second);
}

void TThumbnailForm::tbPositionChange(int APosition)
{
    if (ProcessStart)
        return;
    tmrGrabDelay->stop();
    setWindowTitle(Caption::titleAt.arg(DurationText(APosition)));
    tmrGrabDelay->start();
}

void TThumbnailForm::GrabFrame()
{
    tmrGrabDelay->stop();
    if (ProcessStart)
        return;
    ProcessStart = true;
    m_grabPosition = tbPosition->value();
    m_grabFile = ThumbnailTempFile(m_workspace.folders.TempDir, FileName, m_grabPosition);
    const ToolCommand command = ThumbnailGrabCommand(m_workspace, FileName, m_grabPosition, m_grabFile);
    m_grab = std::make_unique<ToolProcess>();
    connect(m_grab.get(), &ToolProcess::Finished, this, &TThumbnailForm::GrabEnded);
    m_grab->Start(command.program, command.arguments, m_workspace.folders.WorkDir);
}

void TThumbnailForm::GrabEnded(const ToolRun &)
{
    // Finished comes from inside the process object: it goes once that returns.
    m_grab.release()->deleteLater();
    const int position = m_grabPosition;
    bool taken = false;
    {
        const auto grabEnded = qScopeGuard([this] { ProcessStart = false; });
        taken = ShowGrabbedPicture(TakeGrabbedPicture(m_grabFile), position);
    }
    emit FrameGrabbed(position, taken);
}

// A grab that left no picture keeps the previous one and says so beside the
// buttons instead of interrupting with a message box.
bool TThumbnailForm::ShowGrabbedPicture(const QByteArray &APicture, int APosition)
{
    QImage image;
    const bool taken = image.loadFromData(APicture, "JPG");
    if (taken) {
        imgFrame->SetPicture(image);
        m_pictureData = APicture;
        btnSave->setEnabled(true);
    }
    lblGrabResult->setText(taken ? QString() : Caption::noFrame.arg(DurationText(APosition)));
    return taken;
}

void TThumbnailForm::btnSaveClick()
{
    const QString path = runSaveDialog(*SavePictureDialog);
    if (path.isEmpty() || m_pictureData.isEmpty())
        return;
    WriteThumbnailFile(path, m_pictureData);
}

void TThumbnailForm::btnExitClick()
{
    close();
}
