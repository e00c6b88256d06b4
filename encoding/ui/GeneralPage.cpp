// The page "Genel": output, picture shape, trimming, cropping, zoom, speed, sound, and the filter,
// frame and logo rows with their placement controls.
#include "encoding/ParallelJobs.h"
#include "encoding/ui/ColumnFlow.h"
#include "encoding/ui/RenderSettingsPages.h"
#include "encoding/ui/ResetLabel.h"
#include "encoding/ui/SettingsWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace Caption {
const QString renderScale = QStringLiteral("Çözünürlük / Bitrate (kbps)");
const QString preset = QStringLiteral("Render Hızı");
// Set as it stands and not passed through arg(), which would take the "%10" in it for a place
// marker.
const QString fullCpu = QStringLiteral("%100 CPU");
const QString parallelJobs = QStringLiteral("Aynı Anda");
const QString flip = QStringLiteral("Çevirme");
const QString aspectMode = QStringLiteral("Görüntü Oranı");
const QString timeCut = QStringLiteral("Süre Kes (Baştan/Sondan)");
const QString seconds = QStringLiteral("saniye");
const QString crop = QStringLiteral("Kırp (Sağ-Sol/Üst-Alt)");
const QString pixels = QStringLiteral("piksel");
const QString zoom = QStringLiteral("Yakınlaştırma");
const QString speed = QStringLiteral("Hızlandırma");
const QString filterOpacity = QStringLiteral("Filtre Görünürlük");
const QString videoFront = QStringLiteral("Çerçeve Gösterim Şekli");
const QString videoScale = QStringLiteral("Çerçeve Genişliği");
const QString videoPosition = QStringLiteral("Çerçeve İçi Video Konumu");
const QString videoCoordinates = QStringLiteral("Çerçeve İçi Video Koordinatları (X, Y)");
const QString logoPosition = QStringLiteral("Logo Konumu");
// initLogoColumn measures this text up to its "(". Without a bracket indexOf gives -1, left(-1)
// returns the whole text, and the label's minimum width grows to the full caption.
const QString logoCoordinates = QStringLiteral("Logo Koordinat (X, Y)");
const QString logoScale = QStringLiteral("Logo Boyutu");
const QString videoCodec = QStringLiteral("Video Kodeği");
const QString hdr = QStringLiteral("HDR");
const QString qualityMode = QStringLiteral("Kalite Ayarı");
const QString audio = QStringLiteral("Ses / Bitrate (kbps)");
const QString loudness = QStringLiteral("Ses Düzeyi Eşitle");
} // namespace Caption

using namespace SettingsWidgets;

// Puts the caption in column 0 and its field in column 1, the column initGeneralPage lets stretch.
// A row number used twice would lay two rows over each other.
void addRow(QGridLayout *grid, int row, QWidget *label, QWidget *field)
{
    // The layout makes both widgets children of the widget the grid stands on, so the page given
    // as their parent at creation is only their first owner.
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
}

QLabel *label(QWidget *parent, const QString &text)
{
    return new QLabel(text, parent);
}

// Gives the placement controls their state at the start, when no frame or logo has been picked.
// cbFrameChange and cbLogoChange turn them on later.
void disable(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *widget : widgets)
        widget->setEnabled(false);
}
} // namespace

// Builds in a fixed order: the library rows first, then the flow that holds the columns, then each
// column through its own init method. Those methods fill the grid they are given and leave
// margins, row heights and stretch to the lambda here.
void RenderSettingsPages::initGeneralPage(QWidget *page, const WorkFolders &folders)
{
    // These come before the columns, because initFrameColumn and initLogoColumn place the labels
    // and controls of these rows and would otherwise follow unset pointers.
    Libraries.Filter = new PictureLibraryRow(PictureKind::Filter, folders.FilterDir, page);
    Libraries.Frame = new PictureLibraryRow(PictureKind::Frame, folders.FrameDir, page);
    Libraries.Logo = new PictureLibraryRow(PictureKind::Logo, folders.LogoDir, page);
    // The three members are second names for the lists inside the rows, not lists of their own.
    // The handlers and the settings therefore work on the same widget the row fills.
    cbFilter = Libraries.Filter->List;
    cbFrame = Libraries.Frame->List;
    cbLogo = Libraries.Logo->List;
    // The lists already exist, so they are only tied to their settings here. The name must stand
    // in the settings table, or declarationNamed throws.
    bindSetting("cbFilter", cbFilter);
    bindSetting("cbFrame", cbFrame);
    bindSetting("cbLogo", cbLogo);

    // The three columns stand side by side where the page is wide enough, and
    // wrap below one another on a small or scaled screen.
    auto *flow = new ColumnFlow(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(flow);
    layout->addStretch(1);
    // Each column is a grid of its own, so a taller row in one column does not
    // stretch the rows beside it.
    const auto column = [&](auto init, int stretch) {
        auto *holder = new QWidget(flow);
        auto *grid = new QGridLayout(holder);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(4);
        (this->*init)(page, grid);
        // Spare width goes to the fields; the captions in column 0 keep the width they need.
        grid->setColumnStretch(1, 1);
        // Must follow the init call: only then does rowCount() cover the rows the column has
        // filled.
        for (int row = 0; row < grid->rowCount(); ++row)
            grid->setRowMinimumHeight(row, RowHeight);
        // rowCount() is one past the last filled row, so this stretches an empty row that takes
        // the spare height. The output column fills rows 0 to 11, and row 12 pushes them to the
        // top.
        grid->setRowStretch(grid->rowCount(), 1);
        flow->AddColumn(holder, stretch);
    };
    // The number is handed to AddColumn as the column's stretch: the frame column, with the
    // longest captions, gets 4 against 3 for each neighbour.
    column(&RenderSettingsPages::initOutputColumn, 3);
    column(&RenderSettingsPages::initFrameColumn, 4);
    column(&RenderSettingsPages::initLogoColumn, 3);
}

// Fills rows 0 to 7 itself and leaves 8 to 11 to initEncoderRows and initSoundRows. A render
// setting dropped from here leaves the constructor's count one short, and it throws.
void RenderSettingsPages::initOutputColumn(QWidget *page, QGridLayout *grid)
{
    cbRenderScale = settingControl<QComboBox>(page, "cbRenderScale");
    cbBitrate = settingControl<QComboBox>(page, "cbBitrate");
    cbExtension = settingControl<QComboBox>(page, "cbExtension");
    addRow(grid, 0, label(page, Caption::renderScale), Row(page, {cbRenderScale, cbBitrate, cbExtension}));

    // With no slider given, a double-click on this label changes nothing: SetDefaultValues skips a
    // null slider, and the 0 is not used.
    PresetLabel = resetLabel(page, Caption::preset, nullptr, 0);
    cbPreset = settingControl<QComboBox>(page, "cbPreset");
    btnFullCPU = settingControl<QCheckBox>(page, "btnFullCPU");
    btnFullCPU->setText(Caption::fullCpu);
    addRow(grid, 1, PresetLabel, Row(page, {cbPreset, btnFullCPU}));
    // The box is hidden but still made, because it is the control of a render setting and the
    // constructor wants one for each.
    btnFullCPU->setVisible(false);

    cbFlipVideo = settingControl<QComboBox>(page, "cbFlipVideo");
    // How many jobs "Başlat" runs at once shares the short row of the flip;
    // a setting of the program, not a render setting.
    cbParallelJobs = DropDown(page, "cbParallelJobs", ParallelJobs::Items(), 0);
    addRow(grid, 2, label(page, Caption::flip),
           Row(page, {cbFlipVideo, label(page, Caption::parallelJobs), cbParallelJobs}));

    cbAspectMode = settingControl<QComboBox>(page, "cbAspectMode");
    addRow(grid, 3, label(page, Caption::aspectMode), Row(page, {cbAspectMode}));

    edTimeStart = settingControl<QSpinBox>(page, "edTimeStart");
    edTimeEnd = settingControl<QSpinBox>(page, "edTimeEnd");
    addRow(grid, 4, label(page, Caption::timeCut),
           Row(page, {edTimeStart, edTimeEnd, label(page, Caption::seconds)}));

    edCropLeft = settingControl<QSpinBox>(page, "edCropLeft");
    edCropTop = settingControl<QSpinBox>(page, "edCropTop");
    addRow(grid, 5, label(page, Caption::crop),
           Row(page, {edCropLeft, edCropTop, label(page, Caption::pixels)}));

    tbZoom = settingControl<QSlider>(page, "tbZoom");
    // Stays empty here; ValueChange writes the text at the end of the constructor and again
    // whenever one of the sliders moves.
    lblZoomResult = new QLabel(page);
    addRow(grid, 6, label(page, Caption::zoom), Row(page, {tbZoom, lblZoomResult}, 0));

    // Made before its label, which keeps the slider's address and its value at this moment, before
    // a preset or the user can move it.
    tbVideoSpeed = settingControl<QSlider>(page, "tbVideoSpeed");
    // A double-click sets the speed back to the default it starts with.
    lblVideoSpeed = resetLabel(page, Caption::speed, tbVideoSpeed, tbVideoSpeed->value());
    lblVideoSpeedResult = new QLabel(page);
    addRow(grid, 7, lblVideoSpeed, Row(page, {tbVideoSpeed, lblVideoSpeedResult}, 0));

    // The encoder takes rows 8 and 9, so the sound starts at 10. A row added above has to move
    // both numbers.
    initEncoderRows(page, grid, 8);
    initSoundRows(page, grid, 10);

    // These three get no row in the grid. They must exist all the same, since ValueChange reads
    // the slider and writes the result label. They are hidden because widgets outside a layout
    // would lie over the page's top left corner.
    QLabel *opacityLabel = label(page, Caption::filterOpacity);
    tbFilterOpacity = settingControl<QSlider>(page, "tbFilterOpacity");
    lblFiterOpacityResult = new QLabel(page);
    for (QWidget *hidden : {static_cast<QWidget *>(opacityLabel), static_cast<QWidget *>(tbFilterOpacity),
                            static_cast<QWidget *>(lblFiterOpacityResult)})
        hidden->setVisible(false);
}

// The encoder, its quality and HDR: two rows, from firstRow on.
void RenderSettingsPages::initEncoderRows(QWidget *page, QGridLayout *grid, int firstRow)
{
    // With firstRow 8 the codec and HDR share row 8, and the quality controls stand in row 9.
    cbVideoCodec = settingControl<QComboBox>(page, "cbVideoCodec");
    cbHdr = settingControl<QComboBox>(page, "cbHdr");
    addRow(grid, firstRow, label(page, Caption::videoCodec),
           Row(page, {cbVideoCodec, label(page, Caption::hdr), cbHdr}));

    // The chosen mode decides whether cbBitrate, up in row 0, or tbQuality can be used.
    // cbQualityModeChange compares the index with the QualityMode value, so the items must keep
    // the order of that enum.
    cbQualityMode = settingControl<QComboBox>(page, "cbQualityMode");
    tbQuality = settingControl<QSlider>(page, "tbQuality");
    lblQualityResult = new QLabel(page);
    addRow(grid, firstRow + 1, label(page, Caption::qualityMode),
           Row(page, {cbQualityMode, tbQuality, lblQualityResult}, 1));
}

// The sound's two rows, from firstRow on.
void RenderSettingsPages::initSoundRows(QWidget *page, QGridLayout *grid, int firstRow)
{
    // The sound controls are absent from the list in cbEraseVideoChange, so they stay usable when
    // the picture is erased.
    cbAudio = settingControl<QComboBox>(page, "cbAudio");
    cbAudioBitrate = settingControl<QComboBox>(page, "cbAudioBitrate");
    addRow(grid, firstRow, label(page, Caption::audio), Row(page, {cbAudio, cbAudioBitrate}));
    cbLoudness = settingControl<QComboBox>(page, "cbLoudness");
    addRow(grid, firstRow + 1, label(page, Caption::loudness), Row(page, {cbLoudness}));
}

// Rows 2 to 5 belong to the frame chosen in row 1 and are switched together by cbFrameChange. The
// filter in row 0 has no dependent controls.
void RenderSettingsPages::initFrameColumn(QWidget *page, QGridLayout *grid)
{
    addRow(grid, 0, Libraries.Filter->Label, LibraryControls(page, Libraries.Filter));
    addRow(grid, 1, Libraries.Frame->Label, LibraryControls(page, Libraries.Frame));

    // The text is the setting's name in the table and differs from the member's name; changing it
    // to match the member would make the lookup fail.
    cbVideoFront = settingControl<QComboBox>(page, "edVideoFront");
    // Its long items must not widen the window past a small screen; the open
    // list shows them whole.
    cbVideoFront->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The width is reckoned for 14 characters, whatever the length of the items.
    cbVideoFront->setMinimumContentsLength(14);
    addRow(grid, 2, label(page, Caption::videoFront), cbVideoFront);

    cbVideoScale = settingControl<QComboBox>(page, "cbVideoScale");
    addRow(grid, 3, label(page, Caption::videoScale), Row(page, {cbVideoScale}));

    cbVideoPosition = settingControl<QComboBox>(page, "cbVideoPosition");
    addRow(grid, 4, label(page, Caption::videoPosition), Row(page, {cbVideoPosition}));

    edVideoPositionX = settingControl<QSpinBox>(page, "edVideoPositionX");
    edVideoPositionY = settingControl<QSpinBox>(page, "edVideoPositionY");
    // The coordinate captions wrap rather than widen the window.
    QLabel *coordinatesLabel = label(page, Caption::videoCoordinates);
    coordinatesLabel->setWordWrap(true);
    addRow(grid, 5, coordinatesLabel, Row(page, {edVideoPositionX, edVideoPositionY}));
    // The same five controls are listed in cbFrameChange. One added here but not there would stay
    // off after a frame is chosen.
    disable({cbVideoFront, cbVideoScale, cbVideoPosition, edVideoPositionX, edVideoPositionY});
}

// Row 0 holds the logo's library row; the three rows below place and size the logo and follow
// cbLogoChange.
void RenderSettingsPages::initLogoColumn(QWidget *page, QGridLayout *grid)
{
    addRow(grid, 0, Libraries.Logo->Label, LibraryControls(page, Libraries.Logo));

    cbLogoPosition = settingControl<QComboBox>(page, "cbLogoPosition");
    addRow(grid, 1, label(page, Caption::logoPosition), Row(page, {cbLogoPosition}));

    edLogoPositionX = settingControl<QSpinBox>(page, "edLogoPositionX");
    edLogoPositionY = settingControl<QSpinBox>(page, "edLogoPositionY");
    QLabel *coordinatesLabel = label(page, Caption::logoCoordinates);
    coordinatesLabel->setWordWrap(true);
    // Break before "(X, Y)", not inside it.
    const QString firstLine = Caption::logoCoordinates.left(Caption::logoCoordinates.indexOf(u'('));
    // For "Logo Koordinat (X, Y)" the bracket is at index 15, so the width measured is that of
    // "Logo Koordinat " with its blank. The first line then has room for both words, and a wrap
    // falls before the bracket.
    coordinatesLabel->setMinimumWidth(coordinatesLabel->fontMetrics().horizontalAdvance(firstLine));
    addRow(grid, 2, coordinatesLabel, Row(page, {edLogoPositionX, edLogoPositionY}));

    cbLogoScale = settingControl<QComboBox>(page, "cbLogoScale");
    addRow(grid, 3, label(page, Caption::logoScale), Row(page, {cbLogoScale}));
    // Kept in step with the list in cbLogoChange, which turns these four on again.
    disable({cbLogoPosition, edLogoPositionX, edLogoPositionY, cbLogoScale});
}
