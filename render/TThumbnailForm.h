#pragma once

#include "assets/ui/ImagePicturePanel.h"
#include "base/Workspace.h"

#include <QByteArray>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QLabel;
class QPushButton;
class QRandomGenerator;
class ToolProcess;
struct ToolRun;
class QSlider;
class QTimer;

// The thumbnail picker: a slider over the source's whole seconds, the frame at
// the chosen second (grabbed 250 ms after the last move) and saving it as JPEG.
class TThumbnailForm : public QDialog
{
    Q_OBJECT
public:
    explicit TThumbnailForm(const Workspace &AWorkspace, QWidget *parent = nullptr);
    ~TThumbnailForm() override;

    QString FileName;                   // full path of the source; set before PrepareForm
    std::optional<double> KnownSeconds; // the list's probed seconds for it; none: PrepareForm probes
    bool ProcessStart =
        false;            // a grab is running (the window keeps handling events); slider moves are ignored
    QString SaveFileName; // the name the save dialog proposes

    void PrepareForm();
    void Button3Click();
    void TrackBar1Change(int APosition);
    void Timer1Timer();
    void Button1Click();
    void Button2Click();

    // The JPEG bytes of the picture shown; empty before the first grab.
    QByteArray PictureData() const { return FPictureData; }

    // Where the picker's chance and the user's answers come from: the
    // generator behind "Rastgele" (Qt's global one by default) and the running
    // of the save dialog, which returns the chosen path or empty text when the
    // user cancels. An owner may put its own in.
    QRandomGenerator *randomGenerator;
    std::function<QString(QFileDialog &)> runSaveDialog;

    QWidget *Panel1;
    QWidget *Panel2;
    ImagePicturePanel *Image1;
    QSlider *TrackBar1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QLabel *lblGrabResult;
    QTimer *Timer1;
    QFileDialog *SavePictureDialog;

signals:
    // After every grab, with whether it produced a picture.
    void FrameGrabbed(int APosition, bool APictureTaken);

private:
    void initButtonStrip();
    void initPicturePanel();
    void initSaveDialog();
    bool ShowGrabbedPicture(const QByteArray &APicture, int APosition);
    Workspace FWorkspace;
    QByteArray FPictureData;
    // The running grab: its ffmpeg (ended with the window), its picture file
    // and its second.
    void GrabEnded(const ToolRun &run);
    std::unique_ptr<ToolProcess> FGrab;
    QString FGrabFile;
    int FGrabPosition = 0;
};
