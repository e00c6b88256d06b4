#pragma once

#include "app/Workspace.h"
#include "encoding/RenderSettings.h"
#include "render/PreviewPlayer.h"
#include "render/RunCheck.h"
#include "videolist/VideoEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;
class RenderBatch;
class TVideoRenderForm;

// The main window's "Önizleme" and "Başlat": build the commands of the list's
// entries from the current settings and play one as a preview or hand them
// all to the render window.
class RenderStart : public QObject
{
    Q_OBJECT
public:
    // What the two commands read from the main window.
    struct Source
    {
        QWidget *window = nullptr;
        const Workspace *workspace = nullptr;
        std::function<QList<VideoEntry>()> entries;
        std::function<int()> selectedIndex;         // -1 when none
        std::function<void(int index)> selectIndex; // makes an entry the selected one
        std::function<QString()> outputFolder;      // the output folder text as shown
        std::function<void()> focusOutputFolder;    // puts the input focus on it
        std::function<RenderSettings()> settings;
        std::function<bool(const QString &toolName)> checkFile;
    };

    explicit RenderStart(const Source &source, QObject *parent = nullptr);

    void actRenderPreviewExecute();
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
    // window by default. None calls the run off.
    std::function<std::optional<ExistingChoice>(const QList<RenderJob> &jobs, const RunFindings &findings)>
        askRunCheck;

private:
    // Applies the checks before a run to the batch; false when nothing is to run.
    bool CheckBatch(RenderBatch &batch, const QList<VideoEntry> &entries, const RenderSettings &settings);

    Source m_source;
    QPointer<TVideoRenderForm> m_shownForm; // the render window while it is shown
};
