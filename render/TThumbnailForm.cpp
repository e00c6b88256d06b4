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
      FWorkspace(AWorkspace)
{
    setWindowTitle(Caption::title);
    initPicturePanel();
    initButtonStrip();
    initSaveDialog();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel2, 1);
    layout->addWidget(Panel1);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(grabDelayMs);
    ConnectReported(Timer1, &QTimer::timeout, this, &TThumbnailForm::Timer1Timer);

    resize(650, 438);
    CentreOnScreen(*this);
}

// A grab still running ends with the window, and its picture file goes.
TThumbnailForm::~TThumbnailForm()
{
    if (FGrab && FGrab->IsRunning()) {
        FGrab.reset();
        QFile::remove(FGrabFile);
    }
}

void TThumbnailForm::initPicturePanel()
{
    Panel2 = new QWidget(this);
    auto *column = new QVBoxLayout(Panel2);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(0);
    Image1 = new ImagePicturePanel(Panel2, ImagePicturePanel::Backdrop::None);
    TrackBar1 = new QSlider(Qt::Horizontal, Panel2);
    TrackBar1->setRange(0, 100);
    TrackBar1->setPageStep(10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(100);
    TrackBar1->setFixedHeight(27);
    column->addWidget(Image1, 1);
    column->addWidget(TrackBar1);
    ConnectReported(TrackBar1, &QSlider::valueChanged, this, &TThumbnailForm::TrackBar1Change);
}

void TThumbnailForm::initButtonStrip()
{
    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(33);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(5, 1, 5, 7);
    Button3 = makeButton(Caption::random, Panel1);
    Button1 = makeButton(Caption::save, Panel1);
    Button2 = makeButton(Caption::exit, Panel1);
    // Nothing to save until a picture is shown.
    Button1->setEnabled(false);
    lblGrabResult = new QLabel(Panel1);
    lblGrabResult->setAlignment(Qt::AlignCenter);
    row->addWidget(Button3);
    row->addWidget(lblGrabResult, 1);
    row->addWidget(Button1);
    row->addWidget(Button2);
    ConnectReported(Button3, &QPushButton::clicked, this, &TThumbnailForm::Button3Click);
    ConnectReported(Button1, &QPushButton::clicked, this, &TThumbnailForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TThumbnailForm::Button2Click);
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
    const int maximum = ThumbnailMaximum(FWorkspace, FileName, KnownSeconds);
    TrackBar1->setMaximum(maximum);
    TrackBar1->setTickInterval(qMax(1, maximum));
    Button3Click();
    SaveFileName = ThumbnailSaveName(FileName);
    SavePictureDialog->selectFile(SaveFileName);
}

void TThumbnailForm::Button3Click()
{
    const int second = RandomThumbnailSecond(TrackBar1->maximum(), *randomGenerator);
    // The slider reports only changes: a draw of the second it already shows
    // (0 when the picker opens) must still bring its picture. A file without
    // a duration has no second to show.
    if (second == TrackBar1->value() && TrackBar1->maximum() > 0)
        TrackBar1Change(second);
    else
        TrackBar1->setValue(second);
}

void TThumbnailForm::TrackBar1Change(int APosition)
{
    if (ProcessStart)
        return;
    Timer1->stop();
    setWindowTitle(Caption::titleAt.arg(DurationText(APosition)));
    Timer1->start();
}

void TThumbnailForm::Timer1Timer()
{
    Timer1->stop();
    if (ProcessStart)
        return;
    ProcessStart = true;
    FGrabPosition = TrackBar1->value();
    FGrabFile = ThumbnailTempFile(FWorkspace.folders.TempDir, FileName, FGrabPosition);
    const ToolCommand command = ThumbnailGrabCommand(FWorkspace, FileName, FGrabPosition, FGrabFile);
    FGrab = std::make_unique<ToolProcess>();
    connect(FGrab.get(), &ToolProcess::Finished, this, &TThumbnailForm::GrabEnded);
    FGrab->Start(command.program, command.arguments, FWorkspace.folders.WorkDir);
}

void TThumbnailForm::GrabEnded(const ToolRun &)
{
    // Finished comes from inside the process object: it goes once that returns.
    FGrab.release()->deleteLater();
    const int position = FGrabPosition;
    bool taken = false;
    {
        const auto grabEnded = qScopeGuard([this] { ProcessStart = false; });
        taken = ShowGrabbedPicture(TakeGrabbedPicture(FGrabFile), position);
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
        Image1->SetPicture(image);
        FPictureData = APicture;
        Button1->setEnabled(true);
    }
    lblGrabResult->setText(taken ? QString() : Caption::noFrame.arg(DurationText(APosition)));
    return taken;
}

void TThumbnailForm::Button1Click()
{
    const QString path = runSaveDialog(*SavePictureDialog);
    if (path.isEmpty() || FPictureData.isEmpty())
        return;
    WriteThumbnailFile(path, FPictureData);
}

void TThumbnailForm::Button2Click()
{
    close();
}
