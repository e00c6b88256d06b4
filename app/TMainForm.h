#pragma once

#include "base/Workspace.h"
#include "encoding/RenderSettingsText.h"
#include "render/ToolFileCheck.h"
#include "videolist/VideoFileName.h"
#include "videolist/VideoListView.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class OutputFolderField;
class PresetRow;
class QPushButton;
class RenderSettingsPages;
class RenderStart;
class QTabWidget;
class QToolBar;

// The main window: a switchboard that builds the frame, owns the workspace and
// wires each control to the subsystem that does the work.
class TMainForm : public QMainWindow, public ToolFileCheck
{
    Q_OBJECT
public:
    explicit TMainForm(const Workspace &workspace, QWidget *parent = nullptr);
    ~TMainForm() override;

    Workspace workspace;

    // Tool set-up, run once the window's event loop runs.
    void SetupTools();
    // True when the tool file is the expected build; a mismatch has already
    // been reported to the user.
    bool CheckFile(const QString &AFileName) override;

    // The render settings as the controls hold them at this moment.
    RenderSettings CurrentRenderSettings() const;
    // The filter, frame and logo lists' items as they are filled now.
    PictureItems CurrentPictureItems() const;

    // The window's own size, as much of it as the screen has room for.
    QSize sizeHint() const override;

    // Files named on the command line ("Open with" of a file manager) are
    // added once the window runs, the same video kinds as dropped files; the
    // named files that are missing or of another kind are told in one
    // message.
    void AddCommandLineFiles(const QStringList &arguments);
    // SIGTERM, SIGHUP or SIGINT: every running tool is stopped as "Durdur"
    // stops a job, no new one starts, the open dialogs and then the main
    // window close as their close boxes would (settings written, preview ended).
    void CloseOnSignal();

    // The texts of the messages and questions the window itself shows, each
    // "%1" unfilled: the message dialog is tried with every one.
    static QStringList MessageTexts();

    void LoadSettings();
    void SaveSettings();
    void btnSelectFolderClick();
    void actOpenOutputFolderExecute();
    void actThumbnailExecute();

    // Where the output folder is asked for: the platform's folder dialog by
    // default. Returns empty text on cancel.
    std::function<QString(QWidget *parent, const QString &title, const QString &start)> pickFolder;

    // Toolbar and context menu actions.
    QAction *actVideoLocal;
    QAction *actVideoInternet;
    QAction *actVideoDelete;
    QAction *actVideoUp;
    QAction *actVideoDown;
    QAction *actSettings;
    QAction *actOpenOutputFolder;
    QAction *actRenderPreview;
    QAction *actThumbnail;
    QAction *actRender;
    QAction *actSelectAll;
    QAction *actSelectNone;
    QAction *actSelectInvert;
    QAction *actGroupCreate;

    QToolBar *toolBar;
    QMenu *VideoListPopupMenu;
    VideoListView *VideoList;
    // The strip between the list and the pages: the preview options and
    // the output folder row.
    QWidget *PreviewAndFolderStrip;
    QLabel *OutputFolderLabel;
    QLineEdit *edOutputFolder;
    QPushButton *btnSelectFolder;
    // What is typed into the folder field, and "Çıktı Klasörü".
    OutputFolderField *OutputFolder;
    QTabWidget *RenderPageControl;
    QWidget *GeneralTab;    // "Genel"
    QWidget *EffectsTab;    // "Efektler"
    QWidget *IntroOutroTab; // "Intro / Outro"
    RenderSettingsPages *SettingsPages;
    // The presets, beside the page tabs.
    PresetRow *PresetPanel;
    // "Önizleme" and "Başlat", and the preview they keep.
    RenderStart *Render;

protected:
    void closeEvent(QCloseEvent *event) override;
    // No menu of toolbars: the toolbar cannot be hidden by accident.
    QMenu *createPopupMenu() override;

private:
    void initActions();
    void initShortcuts();
    void initToolBar();
    void initVideoList();
    void initOutputFolderRow();
    void initSettingsPages();
    void initPresets();
    void initRenderStart();
    void initTabOrder();
    void FitToScreen();
    void FormCreate();
    void FormClose();
    void ReportRefusedFiles(const SortedPaths &sorted);
};
