#pragma once

#include "encoding/RenderSettings.h"
#include "render/PreviewPlayer.h"
#include "render/RunCheck.h"
#include "render/RunEstimate.h"
#include "videolist/VideoEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

struct Workspace;
class QLineEdit;
class QWidget;
class RenderBatch;
class RenderSettingsSource;
class ToolFileCheck;
class TVideoRenderForm;
class VideoListModel;

// The main window's "Önizleme" and "Başlat": build the commands of the list's
// entries from the current settings and play one as a preview or hand them
// all to the render window.
class RenderStart : public QObject
{
    Q_OBJECT
public:
    // The objects the two commands read at the moment they run; each must
    // outlive this.
    struct Inputs
    {
        QWidget *window = nullptr; // the dialogs' parent
        const Workspace *workspace = nullptr;
        VideoListModel *videos = nullptr; // the entries and the selected one
        const RenderSettingsSource *settings = nullptr;
        QLineEdit *outputFolder = nullptr; // the output folder as shown; takes the focus when empty
        ToolFileCheck *tools = nullptr;
        // Checks a typed output folder (making it on request) before a run;
        // false stops the start. None: the folder is taken as it is.
        std::function<bool()> acceptOutputFolder;
    };

    explicit RenderStart(const Inputs &inputs, QObject *parent = nullptr);

    // Said when there is no output folder yet, here and by the main window's
    // "Çıktı Klasörü".
    static QString NoOutputFolderText();
    static QStringList MessageTexts();

    void actRenderPreviewExecute();
    // Plays a clip of the intro or outro library in the preview player, fitted
    // to the output as it is joined.
    void PreviewClip(const QString &path);
    void actRenderExecute();
    // Asks a running preview's encoder and player to end, without waiting.
    void ClosePreview();
    // The program is ending: the preview closes, a render window stops its
    // jobs and closes once they are over.
    void StopAll();

    PreviewPlayer Preview;
    // How the prepared render window is shown: modally by default.
    std::function<void(TVideoRenderForm &form)> showRenderForm;
    // Asks what to do about what the checks before a run found: the summary
    // window by default, which shows what the run writes with each choice.
    // None calls the run off.
    using RunEstimator = std::function<RunEstimate(ExistingChoice)>;
    std::function<std::optional<ExistingChoice>(const QList<RenderJob> &jobs, const RunFindings &findings,
                                                const RunEstimator &estimate)>
        askRunCheck;
    // The room left in the output folder (FreeBytes by default).
    std::function<qint64(const QString &folder)> freeBytes;

private:
    // Applies the checks before a run to the batch; false when nothing is to run.
    bool CheckBatch(RenderBatch &batch, const QList<VideoEntry> &entries, const RenderSettings &settings);
    // Whether a run whose outputs would not fit in the output folder is to start anyway.
    static bool RoomAccepted(const RunEstimate &estimate);

    Inputs m_inputs;
    QPointer<TVideoRenderForm> m_shownForm; // the render window while it is shown
    QString m_previewSource;                // the file the preview plays
};
