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
// No tool run holds the window up: the duration probe and every grab run
// while the window goes on handling its events.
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

    // Sets the slider's range from the known seconds at once, or starts the
    // duration probe and returns; the slider and "Rastgele" wait for it.
    void PrepareForm();
    void btnRandomClick();
    void tbPositionChange(int APosition);
    void GrabFrame();
    void btnSaveClick();
    void btnExitClick();

    // The JPEG bytes of the picture shown; empty before the first grab.
    QByteArray PictureData() const { return m_pictureData; }
    // From PrepareForm until the duration probe has ended.
    bool IsReadingDuration() const { return m_probe != nullptr; }

    // Closing the window, in whatever way, ends a duration probe still running.
    void done(int AResult) override;

    // Where the picker's chance and the user's answers come from: the
    // generator behind "Rastgele" (Qt's global one by default) and the running
    // of the save dialog, which returns the chosen path or empty text when the
    // user cancels. An owner may put its own in.
    QRandomGenerator *randomGenerator;
    std::function<QString(QFileDialog &)> runSaveDialog;

    QWidget *pnlButtons;
    QWidget *pnlPicture;
    ImagePicturePanel *imgFrame;
    QSlider *tbPosition;
    QPushButton *btnSave;
    QPushButton *btnExit;
    QPushButton *btnRandom;
    QLabel *lblGrabResult;
    QTimer *tmrGrabDelay; // restarted by each move: the grab follows the last one
    QFileDialog *SavePictureDialog;

signals:
    // Once the slider's range is set, with its maximum (0: no usable duration).
    void DurationRead(int AMaximum);
    // After every grab, with whether it produced a picture.
    void FrameGrabbed(int APosition, bool APictureTaken);

private:
    void initButtonStrip();
    void initPicturePanel();
    void initSaveDialog();
    void StartDurationProbe();
    void ProbeEnded(const ToolRun &run);
    void SetDuration(int AMaximum);
    void GrabEnded(const ToolRun &run);
    bool ShowGrabbedPicture(const QByteArray &APicture, int APosition);

    Workspace m_workspace;
    QByteArray m_pictureData;
    // The running duration probe (its ffprobe ends with the window).
    std::unique_ptr<ToolProcess> m_probe;
    // The running grab: its ffmpeg (ended with the window), its picture file
    // and its second.
    std::unique_ptr<ToolProcess> m_grab;
    QString m_grabFile;
    int m_grabPosition = 0;
};
