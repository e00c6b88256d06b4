// The page "Intro / Outro": the clips joined before and after every output,
// and what becomes of the main video's sound and picture; then the preview
// strip above the pages.
#include "encoding/ClipLibrary.h"
#include "encoding/ui/RenderSettingsPages.h"
#include "encoding/ui/SettingsWidgets.h"
#include "encoding/ui/SliderResultText.h"
#include "videolist/VideoListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace {
namespace Caption {
const QString intro = QStringLiteral("Intro");
const QString outro = QStringLiteral("Outro");
const QString introPreview = QStringLiteral("Intro Önizleme");
const QString outroPreview = QStringLiteral("Outro Önizleme");
const QString newIntro = QStringLiteral("Yeni Intro");
const QString newOutro = QStringLiteral("Yeni Outro");
// Only the beginning of a question, left open after the bracket, as is the outro's. It is handed
// on as the row's deleteQuestion and is not a text to show by itself.
const QString deleteIntro = QStringLiteral("Seçili intro [");
const QString deleteOutro = QStringLiteral("Seçili outro [");
const QString eraseAudio = QStringLiteral("Sesi Sil");
const QString volume = QStringLiteral("Ses Düzeyi");
const QString eraseVideo = QStringLiteral("Görüntüyü Sil");
const QString previewScale = QStringLiteral("Önizleme Penceresi");
const QString previewNoAudio = QStringLiteral("Sessiz");
} // namespace Caption

using namespace SettingsWidgets;

// Rows 0 to 4 are filled. The number sets how many get the minimum height and which empty row
// takes the spare height, so it must grow with each new row.
constexpr int pageRows = 5;

// Holds what the two clip rows have in common: one fixed item, the clip extensions and the file
// filters. The values are matched by position, so their order must follow that of LibraryRowKind.
LibraryRowKind ClipRowKind(const char *name, const QString &label, const QString &previewHint,
                           const QString &newHint, const QString &deleteQuestion)
{
    return {
        QLatin1String(name), label, previewHint, newHint, deleteQuestion, {NoPictureItem()}, ClipExtensions(),
        VideoFileFilters()};
}
} // namespace

// Stands outside the unnamed namespace, as does OutroRowKind, so that other files can link to it.
LibraryRowKind IntroRowKind()
{
    return ClipRowKind("Intro", Caption::intro, Caption::introPreview, Caption::newIntro,
                       Caption::deleteIntro);
}

LibraryRowKind OutroRowKind()
{
    return ClipRowKind("Outro", Caption::outro, Caption::outroPreview, Caption::newOutro,
                       Caption::deleteOutro);
}

void RenderSettingsPages::initIntroOutroPage(QWidget *page, const WorkFolders &folders)
{
    // Both rows come first: the lists are taken from them next, and the grid below places their
    // labels and controls.
    Libraries.Intro = new PictureLibraryRow(IntroRowKind(), folders.IntroDir, page);
    Libraries.Outro = new PictureLibraryRow(OutroRowKind(), folders.OutroDir, page);
    cbIntro = Libraries.Intro->List;
    cbOutro = Libraries.Outro->List;
    // The row has already made the list, so it is tied to its setting here and not made anew.
    bindSetting("cbIntro", cbIntro);
    bindSetting("cbOutro", cbOutro);
    cbEraseAudio = settingControl<QCheckBox>(page, "cbEraseAudio");
    // This slider is the volume. ValueChange writes its value into lblVolumeResult with the same
    // percent text the filter opacity uses.
    TrackBar1 = settingControl<QSlider>(page, "TrackBar1");
    lblVolumeResult = new QLabel(page);
    lblVolumeResult->setObjectName(QStringLiteral("lblVolumeResult"));
    // Reserves the width of "(100%)" and 4 pixels more while the label is still empty, so the
    // slider beside it does not change length as the number gains or loses digits.
    lblVolumeResult->setMinimumWidth(
        lblVolumeResult->fontMetrics().horizontalAdvance(QStringLiteral("(100%)")) + 4);
    // Ticking this box switches off picture controls on the other two pages through
    // cbEraseVideoChange; the controls of this page are not among them.
    cbEraseVideo = settingControl<QCheckBox>(page, "cbEraseVideo");

    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Column 0 holds captions and column 1 the controls. Column 2 is there for the volume's result
    // label, so the other rows span columns 1 and 2.
    grid->addWidget(Libraries.Intro->Label, 0, 0);
    grid->addWidget(LibraryControls(page, Libraries.Intro), 0, 1, 1, 2);
    grid->addWidget(Libraries.Outro->Label, 1, 0);
    grid->addWidget(LibraryControls(page, Libraries.Outro), 1, 1, 1, 2);
    grid->addWidget(new QLabel(Caption::eraseAudio, page), 2, 0);
    grid->addWidget(cbEraseAudio, 2, 1, 1, 2);
    grid->addWidget(new QLabel(Caption::volume, page), 3, 0);
    grid->addWidget(TrackBar1, 3, 1);
    grid->addWidget(lblVolumeResult, 3, 2);
    grid->addWidget(new QLabel(Caption::eraseVideo, page), 4, 0);
    grid->addWidget(cbEraseVideo, 4, 1, 1, 2);
    for (int row = 0; row < pageRows; ++row)
        grid->setRowMinimumHeight(row, RowHeight);
    grid->setColumnStretch(1, 1);
    // Column 3 holds no widget. Its stretch of 2 against 1 takes two of three parts of the width
    // shared out, which keeps the controls from running across a wide page.
    grid->setColumnStretch(3, 2);
    grid->setRowStretch(pageRows, 1);
}

// Makes the strip with its two bound settings. It must run before the constructor counts the
// settings, or the count falls short.
void RenderSettingsPages::initPreviewStrip(QWidget *panel)
{
    PreviewStrip = new QWidget(panel);
    PreviewStrip->setObjectName(QStringLiteral("PreviewStrip"));
    cbPreviewScale = settingControl<QComboBox>(PreviewStrip, "cbPreviewScale");
    cbPreviewNoAudio = settingControl<QCheckBox>(PreviewStrip, "cbPreviewNoAudio");
    cbPreviewNoAudio->setText(Caption::previewNoAudio);
    auto *row = new QHBoxLayout(PreviewStrip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new QLabel(Caption::previewScale, PreviewStrip));
    row->addWidget(cbPreviewScale);
    row->addWidget(cbPreviewNoAudio);
}
