/*
 * Lets the user pick a combo box entry by looking at its picture. ShowImagePreview copies the
 * picture entries into the dialog's list, runs the dialog and turns an accepted name back into the
 * combo box's current index. Meanwhile each selection change loads the file that Directory and the
 * selected text lead to. Directory must therefore be set before a row is selected.
 */
#include "assets/ui/TImagePreviewForm.h"

#include "assets/PictureLibrary.h"
#include "assets/ui/ImagePicturePanel.h"
#include "base/MsgDlg.h"
#include "base/ReportedConnect.h"
#include "base/WindowPlacement.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace Caption {
const QString title = QStringLiteral("Önizleme");
const QString choose = QStringLiteral("Seç");
const QString cannotLoad = QStringLiteral("Resim açılamadı: %1\n%2");
} // namespace Caption

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int index = 0; index < combo->count(); ++index)
        texts << combo->itemText(index);
    return texts;
}
} // namespace

TImagePreviewForm::TImagePreviewForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(Caption::title);
    setSizeGripEnabled(true);

    pnlNames = new QWidget(this);
    pnlNames->setFixedWidth(185);
    auto *side = new QVBoxLayout(pnlNames);
    side->setContentsMargins(5, 5, 5, 5);
    ImageListBox = new QListWidget(pnlNames);
    ImageListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    btnChoose = new QPushButton(Caption::choose, pnlNames);
    btnChoose->setFixedHeight(25);
    side->addWidget(ImageListBox, 1);
    side->addWidget(btnChoose);

    pnlPicture = new ImagePicturePanel(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlNames);
    layout->addWidget(pnlPicture, 1);
    resize(658, 452);
    CentreOnScreen(*this);

    // Setting the row from code fires this too, so a preselected picture is loaded before the
    // dialog opens.
    connect(ImageListBox, &QListWidget::itemSelectionChanged, this, &TImagePreviewForm::ImageListBoxClick);
    ConnectReported(btnChoose, &QPushButton::clicked, this, &TImagePreviewForm::btnChooseClick);
}

QString TImagePreviewForm::SelectedName() const
{
    const QList<QListWidgetItem *> selected = ImageListBox->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TImagePreviewForm::ImageListBoxClick()
{
    const QString name = SelectedName();
    // An empty selection leaves the last picture in the panel.
    if (name.isEmpty())
        return;
    const QString file = PictureFilePath(Directory, name);
    QImageReader reader(file);
    const QImage picture = reader.read();
    // A failed read yields a null image, and the reason is then taken from the same reader.
    if (picture.isNull()) {
        ShowMsgDlg(mtError, Caption::cannotLoad.arg(file, reader.errorString()), 0);
        return;
    }
    pnlPicture->SetPicture(picture);
}

void TImagePreviewForm::btnChooseClick()
{
    // Without a selection the dialog stays open, so accepting through this button implies a name.
    if (!SelectedName().isEmpty())
        accept();
}

void ShowImagePreview(QComboBox *list, const QString &ADirectory, int firstPictureIndex,
                      const ImagePreviewRunner &run)
{
    // With firstPictureIndex 1, a list of one entry returns here and a list of two opens the
    // preview.
    if (list->count() < firstPictureIndex + 1)
        return;
    TImagePreviewForm form(list->window());
    form.Directory = ADirectory;
    const QStringList items = comboTexts(list);
    form.ImageListBox->addItems(items.mid(firstPictureIndex));
    // An entry before the pictures, or index -1 for no entry, opens the preview with no row
    // selected.
    if (list->currentIndex() >= firstPictureIndex) {
        const int row = FindPictureItem(listTexts(form.ImageListBox), list->currentText());
        if (row >= 0)
            form.ImageListBox->setCurrentRow(row);
    }
    const int result = run ? run(form) : form.exec();
    if (result != QDialog::Accepted)
        return;
    // The search runs over the full item list, so its result is a combo box index needing no
    // offset: with firstPictureIndex 1 and entries X, A, B, preview row 1 is B, found at 2. A name
    // not found selects entry 0.
    const int chosen = FindPictureItem(items, form.SelectedName());
    list->setCurrentIndex(chosen >= 0 ? chosen : 0);
}

QStringList TImagePreviewForm::MessageTexts()
{
    return {Caption::cannotLoad};
}
