// The third page, never shown, and the preview strip above the pages.
#include "encoding/ui/RenderSettingsPages.h"
#include "encoding/ui/SettingsWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

namespace {
namespace Caption {
const QString intro = QStringLiteral("Intro");
const QString outro = QStringLiteral("Outro");
const QString eraseAudio = QStringLiteral("Sesi Sil");
const QString eraseVideo = QStringLiteral("Görüntüyü Sil");
const QString previewScale = QStringLiteral("Önizleme Penceresi");
const QString previewNoAudio = QStringLiteral("Sessiz");
} // namespace Caption

using namespace SettingsWidgets;
} // namespace

// Makes its controls directly and ties none of them to a setting here, so nothing in this method
// adds to the list that Settings() and SetSettings() go through.
void RenderSettingsPages::initHiddenPage(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    // Both lists start without items, and -1 leaves them with nothing selected.
    cbIntro = DropDown(page, "cbIntro", {}, -1);
    cbOutro = DropDown(page, "cbOutro", {}, -1);
    cbEraseAudio = CheckBox(page, "cbEraseAudio", QString(), false);
    cbEraseVideo = CheckBox(page, "cbEraseVideo", QString(), false);
    TrackBar1 = Slider(page, "TrackBar1", 0, 100, 100);
    // These two captions are kept in variables because they are hidden below together with their
    // boxes; the intro and outro captions need no such handle.
    auto *eraseAudioLabel = new QLabel(Caption::eraseAudio, page);
    auto *eraseVideoLabel = new QLabel(Caption::eraseVideo, page);
    grid->addWidget(new QLabel(Caption::intro, page), 0, 0);
    grid->addWidget(cbIntro, 0, 1);
    grid->addWidget(new QLabel(Caption::outro, page), 1, 0);
    grid->addWidget(cbOutro, 1, 1);
    grid->addWidget(eraseAudioLabel, 2, 0);
    grid->addWidget(cbEraseAudio, 2, 1);
    grid->addWidget(eraseVideoLabel, 3, 0);
    grid->addWidget(cbEraseVideo, 3, 1);
    // Spans both columns, as the slider has no caption.
    grid->addWidget(TrackBar1, 4, 0, 1, 2);
    cbIntro->setEnabled(false);
    cbOutro->setEnabled(false);
    // The list's type is written out because the pointers are of different classes and a bare
    // braced list would have no common type. A grid gives hidden widgets no room, so only the
    // intro and outro rows take up space.
    for (QWidget *invisible : std::initializer_list<QWidget *>{cbEraseAudio, cbEraseVideo, eraseAudioLabel,
                                                               eraseVideoLabel, TrackBar1})
        invisible->setVisible(false);
}

// The strip is a child of the panel but is put into no layout here; placing it is left to the
// caller. The controls belong to the strip itself, so it can be moved or hidden as one widget.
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
