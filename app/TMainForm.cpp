#include "app/TMainForm.h"

#include "app/OutputFolderField.h"
#include "app/SettingsFile.h"
#include "base/AppVersion.h"
#include "base/ErrorReport.h"
#include "base/MsgDlg.h"
#include "base/ReportedConnect.h"
#include "base/WindowPlacement.h"
#include "encoding/OverlayPictures.h"
#include "encoding/ui/PresetRow.h"
#include "encoding/ui/RenderSettingsPages.h"
#include "render/RenderStart.h"
#include "render/TThumbnailForm.h"
#include "render/ThumbnailProbe.h"
#include "tools/FileNameCodec.h"
#include "tools/FileStatus.h"
#include "tools/Text.h"
#include "tools/ToolFolder.h"
#include "videolist/VideoListModel.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
namespace Caption {
const QString title = QStringLiteral("Kalvesta ");
const QString videoLocal = QStringLiteral("Video Ekle");
const QString videoInternet = QStringLiteral("Internetten Ekle");
const QString videoDelete = QStringLiteral("Sil");
const QString videoUp = QStringLiteral("Yukarı Taşı");
const QString videoDown = QStringLiteral("Aşağı Taşı");
const QString settings = QStringLiteral("Ayarlar");
const QString openOutputFolder = QStringLiteral("Çıktı Klasörü");
const QString renderPreview = QStringLiteral("Önizleme");
const QString thumbnail = QStringLiteral("Küçük Resim");
const QString render = QStringLiteral("Başlat");
const QString selectAll = QStringLiteral("Tümünü seç");
const QString selectNone = QStringLiteral("Hiçbirini seçme");
const QString selectInvert = QStringLiteral("Diğerlerini seç");
const QString groupCreate = QStringLiteral("Grup Oluştur");
const QString outputFolderLabel = QStringLiteral("Nereye Saklansın?");
const QString selectFolder = QStringLiteral("Klasör Seç");
const QString selectFolderTitle = QStringLiteral("Nereye saklansın?");
const QString pageGeneral = QStringLiteral("Genel");
const QString pageEffects = QStringLiteral("Efektler");
const QString pageIntroOutro = QStringLiteral("Intro / Outro");
const QString noThumbnailEntry = QStringLiteral("Küçük resim için listeden bir videoya tıklayın.");
const QString unreadableThumbnail = QStringLiteral("Bu dosya okunamadı; küçük resmi alınamaz.");
const QString withShortcut = QStringLiteral("%1 (%2)");
const QString refusedFiles = QStringLiteral("Bu dosyalar listeye eklenmedi:");
const QString refusedMissing = QStringLiteral("%1 (dosya bulunamadı)");
const QString refusedKind = QStringLiteral("%1 (video dosyası değil)");
const QString refusedUnusable = QStringLiteral("%1 (%2)");
} // namespace Caption

const QSize defaultSize(1102, 571);
// What a window manager's border may take on each side.
constexpr int frameAllowance = 8;
// The least height of the video list, in lines of its font: its header and
// a few entries.
constexpr int listLeastLines = 6;

QString defaultPickFolder(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

// A settings page that scrolls when the window is smaller than the page, so a
// small or scaled screen never makes the window wider than the screen. A
// page that wraps its columns on a narrow screen gets taller: the area then
// asks for that height, so the list above gives up its room first. It asks
// for room for a horizontal scroll bar too, in case a single column is
// wider than the screen: the bar then does not hide the page's last row.
class PageScrollArea : public QScrollArea
{
public:
    QSize sizeHint() const override
    {
        QSize hint = QScrollArea::sizeHint();
        if (widget() && widget()->hasHeightForWidth())
            hint.setHeight(
                std::max(hint.height(), widget()->heightForWidth(viewport()->width()) + 2 * frameWidth()));
        return hint + QSize(0, horizontalScrollBar()->sizeHint().height());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

QScrollArea *ScrollingPage(QWidget *page)
{
    auto *area = new PageScrollArea;
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(page);
    return area;
}

// A control of the window that Tab stops at; the edit inside a spin box or
// a list is its owner's part, and a list's popup is a window of its own.
bool IsTabStop(const QWidget *widget, const QWidget *window)
{
    const QWidget *parent = widget->parentWidget();
    return (widget->focusPolicy() & Qt::TabFocus) && widget->window() == window &&
           !qobject_cast<const QAbstractSpinBox *>(parent) && !qobject_cast<const QComboBox *>(parent);
}
} // namespace

TMainForm::TMainForm(const Workspace &ws, QWidget *parent)
    : QMainWindow(parent), workspace(ws), pickFolder(defaultPickFolder)
{
    initActions();
    initToolBar();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    setCentralWidget(central);
    initVideoList();
    initOutputFolderRow();
    initSettingsPages();
    initPresets();
    initRenderStart();
    // On a low screen the list gives up height before the settings pages do:
    // it keeps room for a few entries, and the pages scroll only after that.
    VideoList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    VideoList->setMinimumHeight(listLeastLines * VideoList->fontMetrics().height());
    layout->addWidget(VideoList, 1);
    layout->addWidget(PreviewAndFolderStrip);
    layout->addWidget(RenderPageControl);
    initTabOrder();

    FitToScreen();
    FormCreate();
}

TMainForm::~TMainForm() = default;

// The form's own size where the screen has room for it and its title bar; a
// smaller screen gets a smaller window, down to the least its controls need
// (the settings pages scroll below their own size).
QSize TMainForm::sizeHint() const
{
    const QScreen *screen = this->screen();
    if (!screen)
        return defaultSize;
    const QRect room = screen->availableGeometry();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize frame(2 * frameAllowance, titleBar + 2 * frameAllowance);
    return defaultSize.boundedTo(room.size() - frame).expandedTo(minimumSizeHint());
}

void TMainForm::FitToScreen()
{
    resize(sizeHint());
    CentreOnScreen(*this);
}

void TMainForm::initActions()
{
    const auto make = [this](const QString &caption, QStyle::StandardPixmap icon, const char *name) {
        auto *action = new QAction(style()->standardIcon(icon), caption, this);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    actVideoLocal = make(Caption::videoLocal, QStyle::SP_DialogOpenButton, "actVideoLocal");
    actVideoInternet = make(Caption::videoInternet, QStyle::SP_DriveNetIcon, "actVideoInternet");
    actVideoDelete = make(Caption::videoDelete, QStyle::SP_TrashIcon, "actVideoDelete");
    actVideoUp = make(Caption::videoUp, QStyle::SP_ArrowUp, "actVideoUp");
    actVideoDown = make(Caption::videoDown, QStyle::SP_ArrowDown, "actVideoDown");
    actSettings = make(Caption::settings, QStyle::SP_FileDialogDetailedView, "actSettings");
    actOpenOutputFolder = make(Caption::openOutputFolder, QStyle::SP_DirIcon, "actOpenOutputFolder");
    actRenderPreview = make(Caption::renderPreview, QStyle::SP_MediaPlay, "actRenderPreview");
    actThumbnail = make(Caption::thumbnail, QStyle::SP_FileDialogContentsView, "actThumbnail");
    actRender = make(Caption::render, QStyle::SP_DialogApplyButton, "actRender");
    actSelectAll = new QAction(Caption::selectAll, this);
    actSelectNone = new QAction(Caption::selectNone, this);
    actSelectInvert = new QAction(Caption::selectInvert, this);
    actGroupCreate = new QAction(Caption::groupCreate, this);

    actVideoInternet->setVisible(false);
    actSettings->setVisible(false);
    actGroupCreate->setVisible(false);
    for (QAction *action : {actRenderPreview, actThumbnail, actRender})
        action->setEnabled(false);
    initShortcuts();

    ConnectReported(actOpenOutputFolder, &QAction::triggered, this, &TMainForm::actOpenOutputFolderExecute);
    ConnectReported(actThumbnail, &QAction::triggered, this, &TMainForm::actThumbnailExecute);
}

// Every toolbar command has a key, named in its tooltip. The list's own
// commands (Delete, Alt+Up, Alt+Down, Ctrl+A) act only while the list has the focus,
// so the keys keep their meaning in the settings' edits and lists.
void TMainForm::initShortcuts()
{
    const struct
    {
        QAction *action;
        QList<QKeySequence> keys;
        bool listOnly;
    } shortcuts[] = {
        {actVideoLocal, {QKeySequence(Qt::CTRL | Qt::Key_O)}, false},
        {actVideoDelete, {QKeySequence(Qt::Key_Delete)}, true},
        {actVideoUp, {QKeySequence(Qt::ALT | Qt::Key_Up)}, true},
        {actVideoDown, {QKeySequence(Qt::ALT | Qt::Key_Down)}, true},
        // Checks every entry, as "Tümünü seç" in the list's menu does.
        {actSelectAll, {QKeySequence(QKeySequence::SelectAll)}, true},
        {actOpenOutputFolder, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}, false},
        {actRenderPreview, {QKeySequence(Qt::Key_F5)}, false},
        {actThumbnail, {QKeySequence(Qt::CTRL | Qt::Key_T)}, false},
        {actRender, {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}, false},
    };
    for (const auto &shortcut : shortcuts) {
        shortcut.action->setShortcuts(shortcut.keys);
        shortcut.action->setShortcutContext(shortcut.listOnly ? Qt::WidgetWithChildrenShortcut
                                                              : Qt::WindowShortcut);
        // Named as the keys are printed on the keyboard ("Del", not Qt's
        // Turkish "Sil", which would read "Sil (Sil)").
        shortcut.action->setToolTip(Caption::withShortcut.arg(
            shortcut.action->text(), shortcut.keys.first().toString(QKeySequence::PortableText)));
    }
}

void TMainForm::initToolBar()
{
    toolBar = addToolBar(QStringLiteral("toolBar"));
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->toggleViewAction()->setVisible(false);
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QList<QAction *> layout = {
        actVideoLocal, actVideoInternet, actVideoDelete, nullptr, actVideoUp,
        actVideoDown,  nullptr,          actSettings,    nullptr, actOpenOutputFolder,
        nullptr,       actRenderPreview, actThumbnail,   nullptr, actRender};
    for (QAction *action : layout) {
        if (!action) {
            toolBar->addSeparator();
            continue;
        }
        toolBar->addAction(action);
        if (QWidget *button = toolBar->widgetForAction(action)) {
            button->setMinimumSize(66, 52);
            // Reachable with Tab too, after the settings pages.
            button->setFocusPolicy(Qt::TabFocus);
        }
    }
}

void TMainForm::initVideoList()
{
    VideoList = new VideoListView(&workspace, this);
    // The list's own keys (see initShortcuts) live on the list.
    VideoList->addActions({actVideoDelete, actVideoUp, actVideoDown, actSelectAll});
    ConnectReported(actVideoLocal, &QAction::triggered, VideoList, &VideoListView::actVideoLocalExecute);
    ConnectReported(actVideoDelete, &QAction::triggered, VideoList, &VideoListView::actVideoDeleteExecute);
    ConnectReported(actVideoUp, &QAction::triggered, VideoList, &VideoListView::actVideoUpExecute);
    ConnectReported(actVideoDown, &QAction::triggered, VideoList, &VideoListView::actVideoDownExecute);
    ConnectReported(actSelectAll, &QAction::triggered, VideoList, &VideoListView::actSelectAllExecute);
    ConnectReported(actSelectNone, &QAction::triggered, VideoList, &VideoListView::actSelectNoneExecute);
    ConnectReported(actSelectInvert, &QAction::triggered, VideoList, &VideoListView::actSelectInvertExecute);

    VideoListPopupMenu = new QMenu(VideoList);
    VideoListPopupMenu->addActions({actSelectAll, actSelectNone, actSelectInvert});
    VideoListPopupMenu->addSeparator();
    VideoListPopupMenu->addActions({actVideoLocal, actVideoDelete});
    VideoListPopupMenu->addSeparator()->setVisible(false);
    VideoListPopupMenu->addAction(actGroupCreate);
    VideoList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(VideoList, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        VideoListPopupMenu->popup(VideoList->viewport()->mapToGlobal(pos));
    });
}

void TMainForm::initOutputFolderRow()
{
    PreviewAndFolderStrip = new QWidget(this);
    PreviewAndFolderStrip->setObjectName(QStringLiteral("Panel4"));
    auto *row = new QHBoxLayout(PreviewAndFolderStrip);
    row->setContentsMargins(6, 0, 6, 0);
    row->addStretch(0);

    OutputFolderLabel = new QLabel(Caption::outputFolderLabel, PreviewAndFolderStrip);
    edOutputFolder = new QLineEdit(PreviewAndFolderStrip);
    edOutputFolder->setObjectName(QStringLiteral("edOutputFolder"));
    OutputFolder = new OutputFolderField(edOutputFolder, this);
    btnSelectFolder = new QPushButton(Caption::selectFolder, PreviewAndFolderStrip);
    btnSelectFolder->setObjectName(QStringLiteral("btnSelectFolder"));
    btnSelectFolder->setFixedSize(94, 23);
    row->addWidget(OutputFolderLabel);
    row->addWidget(edOutputFolder, 1);
    row->addWidget(btnSelectFolder);
    PreviewAndFolderStrip->setFixedHeight(25);
    ConnectReported(btnSelectFolder, &QPushButton::clicked, this, &TMainForm::btnSelectFolderClick);
}

void TMainForm::initSettingsPages()
{
    RenderPageControl = new QTabWidget(this);
    RenderPageControl->setObjectName(QStringLiteral("RenderPageControl"));
    GeneralTab = new QWidget;
    EffectsTab = new QWidget;
    IntroOutroTab = new QWidget;
    GeneralTab->setObjectName(QStringLiteral("TabSheet1"));
    EffectsTab->setObjectName(QStringLiteral("TabSheet2"));
    IntroOutroTab->setObjectName(QStringLiteral("TabSheet3"));
    SettingsPages = new RenderSettingsPages(GeneralTab, EffectsTab, IntroOutroTab, PreviewAndFolderStrip,
                                            workspace.folders, this);
    RenderPageControl->addTab(ScrollingPage(GeneralTab), Caption::pageGeneral);
    RenderPageControl->addTab(ScrollingPage(EffectsTab), Caption::pageEffects);
    RenderPageControl->addTab(ScrollingPage(IntroOutroTab), Caption::pageIntroOutro);
    auto *panelRow = static_cast<QHBoxLayout *>(PreviewAndFolderStrip->layout());
    panelRow->insertWidget(0, SettingsPages->PreviewStrip);
    panelRow->insertSpacing(1, 24);
}

// Tab goes from the list to the output folder, then to the page tabs and the
// presets beside them, through the pages left to right, then along the
// toolbar.
void TMainForm::initTabOrder()
{
    QList<QWidget *> chain{VideoList, edOutputFolder, btnSelectFolder};
    for (QWidget *strip : SettingsPages->PreviewStrip->findChildren<QWidget *>()) {
        if (IsTabStop(strip, this))
            chain << strip;
    }
    chain << RenderPageControl;
    // The presets sit beside the page tabs.
    for (QWidget *preset : PresetPanel->findChildren<QWidget *>()) {
        if (IsTabStop(preset, this))
            chain << preset;
    }
    for (QWidget *page : {GeneralTab, EffectsTab}) {
        for (QWidget *control : page->findChildren<QWidget *>()) {
            if (IsTabStop(control, this))
                chain << control;
        }
    }
    for (QAction *action : toolBar->actions()) {
        if (QWidget *button = toolBar->widgetForAction(action); button && IsTabStop(button, this))
            chain << button;
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

void TMainForm::initPresets()
{
    PresetRow::Settings settings;
    settings.current = [this] { return CurrentRenderSettings(); };
    settings.pictureItems = [this] { return CurrentPictureItems(); };
    // A preset is the user's own choice: the frame and logo controls follow it.
    settings.apply = [pages = SettingsPages](const RenderSettings &values) {
        pages->SetSettings(values);
        pages->cbFrameChange();
        pages->cbLogoChange();
    };
    PresetPanel = new PresetRow(workspace.folders, settings, RenderPageControl);
    RenderPageControl->setCornerWidget(PresetPanel, Qt::TopRightCorner);
}

RenderSettings TMainForm::CurrentRenderSettings() const
{
    return SettingsPages->Settings();
}

PictureItems TMainForm::CurrentPictureItems() const
{
    return SettingsPages->CurrentPictureItems();
}

void TMainForm::initRenderStart()
{
    RenderStart::Inputs inputs;
    inputs.window = this;
    inputs.workspace = &workspace;
    inputs.videos = &VideoList->Videos();
    inputs.settings = SettingsPages;
    inputs.outputFolder = edOutputFolder;
    inputs.acceptOutputFolder = [field = OutputFolder] { return field->Accept(); };
    inputs.tools = this;
    Render = new RenderStart(inputs, this);
    ConnectReported(actRenderPreview, &QAction::triggered, Render, &RenderStart::actRenderPreviewExecute);
    ConnectReported(actRender, &QAction::triggered, Render, &RenderStart::actRenderExecute);
    // A clip of the intro and outro libraries plays in the preview player.
    for (PictureLibraryRow *clips : {SettingsPages->Libraries.Intro, SettingsPages->Libraries.Outro})
        clips->previewFile = [render = Render](const QString &path) { render->PreviewClip(path); };
}

void TMainForm::FormCreate()
{
    setWindowTitle(Caption::title + GetVersionText());
    RenderPageControl->setCurrentIndex(0);
    workspace.folders.CreateFolders();
    // Picture copies of runs whose program was killed are of no use to anyone.
    RemoveLeftOverlayCopies(workspace.folders);
    SettingsPages->Libraries.FillFilterList(QString());
    SettingsPages->Libraries.FillFrameList(QString());
    SettingsPages->Libraries.FillLogoList(QString());
    SettingsPages->Libraries.FillIntroList(QString());
    SettingsPages->Libraries.FillOutroList(QString());
    ReportErrors([this] { LoadSettings(); });
    // Tools are set up once the event loop runs, after the window is shown.
    QMetaObject::invokeMethod(this, &TMainForm::SetupTools, Qt::QueuedConnection);
}

void TMainForm::SetupTools()
{
    const bool available = workspace.tools.ToolsAvailable();
    actRender->setEnabled(available);
    actRenderPreview->setEnabled(available);
    actThumbnail->setEnabled(available);
    // Said once at start, before every probe of a new video silently fails;
    // a notice, so that the window stays usable (the libraries, the settings).
    const QStringList missing = MissingTools(workspace.tools, workspace.folders.BinDir);
    if (available && !missing.isEmpty())
        ShowMsgDlgNotice(mtError, workspace.ToolProblem(ToolSet::Check::Unreadable, missing.first()), this);
}

bool TMainForm::CheckFile(const QString &AFileName)
{
    const ToolSet::Check check = workspace.tools.CheckTool(workspace.folders.BinDir, AFileName);
    switch (check) {
    case ToolSet::Check::Matches:
        return true;
    case ToolSet::Check::NotATool:
        return false;
    case ToolSet::Check::Differs:
    case ToolSet::Check::Unreadable:
        ShowMsgDlg(mtError, workspace.ToolProblem(check, AFileName), 0);
        return false;
    }
    return false;
}

void TMainForm::LoadSettings()
{
    const QString path = workspace.folders.SettingsFile();
    edOutputFolder->setText(SettingsFile::LoadOutputFolder(path));
    // With no start preset marked, a start begins from the defaults.
    PresetPanel->SetStartPreset(SettingsFile::LoadStartPreset(path));
    PresetPanel->ApplyStartPreset();
    SettingsPages->SetParallelJobsChoice(SettingsFile::LoadParallelJobs(path));
}

void TMainForm::SaveSettings()
{
    SettingsFile::Save(workspace.folders.SettingsFile(), edOutputFolder->text(), PresetPanel->StartPreset(),
                       SettingsPages->ParallelJobsChoice());
}

void TMainForm::btnSelectFolderClick()
{
    const QString current = edOutputFolder->text();
    const QString start = (!current.isEmpty() && QDir(current).exists()) ? current : QString();
    const QString chosen = pickFolder(this, Caption::selectFolderTitle, start);
    if (!chosen.isEmpty())
        edOutputFolder->setText(chosen);
}

void TMainForm::actOpenOutputFolderExecute()
{
    OutputFolder->Open();
}

void TMainForm::actThumbnailExecute()
{
    VideoListModel &videos = VideoList->Videos();
    const int selected = videos.TargetIndex();
    if (selected < 0) {
        if (videos.Count() > 1)
            ShowMsgDlg(mtInformation, Caption::noThumbnailEntry, 0);
        return;
    }
    const VideoEntry entry = videos.EntryAt(selected);
    if (!entry.readable) {
        ShowMsgDlg(mtError, Caption::unreadableThumbnail, 0);
        return;
    }
    TThumbnailForm picker(workspace, this);
    picker.FileName = entry.Caption;
    picker.KnownSeconds = ThumbnailKnownSeconds(entry);
    picker.PrepareForm();
    picker.exec();
}

void TMainForm::AddCommandLineFiles(const QStringList &arguments)
{
    QStringList paths;
    for (const QString &argument : arguments) {
        // A file manager hands over URLs ("Birlikte Aç" with %U); their
        // percent-encoded bytes are read as the name's own bytes.
        const QString path =
            argument.startsWith(QLatin1String("file:")) ? PathFromFileUrl(FileNameBytes(argument)) : argument;
        paths << AbsolutePath(path.isEmpty() ? argument : path);
    }
    const SortedPaths sorted = SortVideoPaths(paths);
    // Queued behind the tool set-up, like the probes of a drop. Unlike a drop,
    // where the user sees what was dropped, a file named on the command line
    // that is not taken is told, all of them in one message.
    if (!sorted.missing.isEmpty() || !sorted.unusable.isEmpty() || !sorted.otherKinds.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, sorted] { ReportRefusedFiles(sorted); }, Qt::QueuedConnection);
    if (!sorted.videos.isEmpty())
        QMetaObject::invokeMethod(
            VideoList, [list = VideoList, videos = sorted.videos] { list->AddVideoFiles(videos); },
            Qt::QueuedConnection);
}

void TMainForm::ReportRefusedFiles(const SortedPaths &sorted)
{
    QStringList lines{Caption::refusedFiles};
    for (const QString &path : sorted.missing)
        lines << Caption::refusedMissing.arg(FileNameForDisplay(path));
    for (const UnusablePath &unusable : sorted.unusable)
        lines << Caption::refusedUnusable.arg(FileNameForDisplay(unusable.path), unusable.reason);
    for (const QString &path : sorted.otherKinds)
        lines << Caption::refusedKind.arg(FileNameForDisplay(path));
    ShowMsgDlgNotice(mtError, lines.join(u'\n'), this);
}

QStringList TMainForm::MessageTexts()
{
    const QStringList refused{Caption::refusedFiles, Caption::refusedMissing, Caption::refusedUnusable,
                              Caption::refusedKind};
    return QStringList{Caption::noThumbnailEntry, Caption::unreadableThumbnail, refused.join(u'\n')} +
           OutputFolderField::MessageTexts();
}

void TMainForm::CloseOnSignal()
{
    // Every tool ends through the object that started it.
    VideoList->StopAdding();
    Render->StopAll();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            window->close();
    }
    close();
}

QMenu *TMainForm::createPopupMenu()
{
    return nullptr;
}

void TMainForm::FormClose()
{
    VideoList->StopAdding();
    ReportErrors([this] { SaveSettings(); });
    Render->ClosePreview();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}
