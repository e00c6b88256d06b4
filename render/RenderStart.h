#pragma once

#include "PreviewPlayer.h"
#include "RenderSettings.h"
#include "Workspace.h"

#include <QObject>
#include <functional>

class QLineEdit;
class QWidget;
class TVideoRenderForm;
class VideoListView;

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
        VideoListView *videoList = nullptr;
        QLineEdit *edOutputFolder = nullptr;
        std::function<RenderSettings()> settings;
        std::function<bool(const QString &toolName)> checkFile;
    };

    explicit RenderStart(const Source &source, QObject *parent = nullptr);

    void actRenderPreviewExecute();
    void actRenderExecute();
    // Ends a running preview's encoder and player and waits until both are gone.
    void ClosePreview();

    PreviewPlayer Preview;
    // How the prepared render window is shown: modally by default.
    std::function<void(TVideoRenderForm &form)> showRenderForm;

private:
    Source m_source;
};
