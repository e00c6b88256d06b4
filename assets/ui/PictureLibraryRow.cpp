/*
 * Builds the controls of one library row and ties them to the library's folder. A LibraryRowKind
 * supplies the texts, fixed items and extensions. The fixed items lead the list, so an index below
 * their count stands for no file. Import and deletion change the folder first, then Fill rereads
 * it and restores a selection. The file dialog and the preview are replaceable functions.
 */
#include "assets/ui/PictureLibraryRow.h"

#include "base/MsgDlg.h"
#include "base/ReportedConnect.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {
namespace Caption {
// deleteQuestion is only the opening of the question: "Seçili logo [", the item's name and
// deleteQuestionEnd together make the whole sentence.
struct KindTexts
{
    QString name, label, previewHint, newHint, deleteQuestion;
};
KindTexts of(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Filter:
        return {QStringLiteral("Filter"), QStringLiteral("Filtre"), QStringLiteral("Filtre Önizleme"),
                QStringLiteral("Yeni Filtre"), QStringLiteral("Seçili filtre [")};
    case PictureKind::Frame:
        return {QStringLiteral("Frame"), QStringLiteral("Çerçeve"), QStringLiteral("Çerçeve Önizleme"),
                QStringLiteral("Yeni Çerçeve"), QStringLiteral("Seçili çerçeve [")};
    case PictureKind::Logo:
        // Logo's texts are returned after the switch, so the function returns a value on every
        // path.
        break;
    }
    return {QStringLiteral("Logo"), QStringLiteral("Logo"), QStringLiteral("Logo Önizleme"),
            QStringLiteral("Yeni Logo"), QStringLiteral("Seçili logo [")};
}
const QString deleteHint = QStringLiteral("Sil");
const QString deleteQuestionEnd = QStringLiteral("] listeden çıkartılsın mı?");
const QString pictureFilter = QStringLiteral("PNG Resimleri (*.png *.PNG)");
// The path may be long; the reason stands on a line of its own.
const QString cannotDelete = QStringLiteral("%1\nçöp kutusuna taşınamadı: %2");
} // namespace Caption

// Theme icons where the desktop has them, Qt's own otherwise, so the
// caption-less buttons never show blank.
QIcon rowIcon(const char *themeName, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QLatin1String(themeName), QApplication::style()->standardIcon(fallback));
}

QToolButton *iconButton(QWidget *parent, const QString &name, const QString &hint, const QIcon &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFixedSize(22, 22);
    return button;
}
} // namespace

LibraryRowKind PictureRowKind(PictureKind kind)
{
    const Caption::KindTexts texts = Caption::of(kind);
    // These leading items match those of PictureListItems: one for filters and logos, five for
    // frames, in step with FirstPictureIndex.
    QStringList fixed{NoPictureItem()};
    if (kind == PictureKind::Frame)
        fixed << BuiltInFrameItems();
    // Filled by position in the order LibraryRowKind declares its members. The first five are all
    // QString, so swapping two would still compile and show the wrong text.
    return {texts.name,           texts.label, texts.previewHint,       texts.newHint,
            texts.deleteQuestion, fixed,       {QStringLiteral("png")}, Caption::pictureFilter};
}

PictureLibraryRow::PictureLibraryRow(PictureKind kind, const QString &ADirectory, QWidget *parent)
    : PictureLibraryRow(PictureRowKind(kind), ADirectory, parent)
{
}

PictureLibraryRow::PictureLibraryRow(const LibraryRowKind &kind, const QString &ADirectory, QWidget *parent)
    : QObject(parent), Kind(kind), Directory(ADirectory)
{
    // The filter text is copied into the lambda, because kind is a reference that may be gone by
    // the time the button is clicked.
    pickPictures = [filter = kind.fileFilter](QWidget *window) {
        return QFileDialog::getOpenFileNames(window, QString(), QString(), filter);
    };
    const LibraryRowKind &texts = kind;
    const QString &name = kind.name;
    // The widgets are children of parent, not of this row object, so parent destroys them.
    Label = new QLabel(texts.label, parent);
    btnPreview = iconButton(parent, QStringLiteral("btn%1Preview").arg(name), texts.previewHint,
                            rowIcon("zoom-in", QStyle::SP_FileDialogContentsView));
    List = new QComboBox(parent);
    List->setObjectName(QStringLiteral("cb") + name);
    // A long picture name must not widen the main window; the open list shows it whole.
    List->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    List->setMinimumContentsLength(4);
    btnNew = iconButton(parent, QStringLiteral("btn%1New").arg(name), texts.newHint,
                        rowIcon("document-open", QStyle::SP_DialogOpenButton));
    btnDelete = iconButton(parent, QStringLiteral("btn%1Delete").arg(name), Caption::deleteHint,
                           rowIcon("edit-delete", QStyle::SP_TrashIcon));
    // The folder is not read here; until Fill is called, the list offers "Yok" alone, even for
    // frames.
    List->addItem(NoPictureItem());

    ConnectReported(btnPreview, &QToolButton::clicked, this, &PictureLibraryRow::ImagePreviewClick);
    ConnectReported(btnNew, &QToolButton::clicked, this, &PictureLibraryRow::ImageNewClick);
    ConnectReported(btnDelete, &QToolButton::clicked, this, &PictureLibraryRow::ImageDeleteClick);
}

QStringList PictureLibraryRow::Items() const
{
    QStringList items;
    for (int index = 0; index < List->count(); ++index)
        items << List->itemText(index);
    return items;
}

void PictureLibraryRow::Fill(const QString &AFileName)
{
    const QStringList items = Kind.fixedItems + LibraryFileNames(Directory, Kind.extensions);
    // Has to be read before clear(), which empties the current text.
    const QString wanted = AFileName.isEmpty() ? List->currentText() : PictureNameOf(AFileName);
    List->clear();
    List->addItems(items);
    // A wanted name that is not in the folder gives -1, which leaves the box without a selection.
    // ChosenFile counts that as no file, since -1 lies below the number of fixed items.
    List->setCurrentIndex(wanted.isEmpty() ? 0 : FindPictureItem(items, wanted));
}

QString PictureLibraryRow::ChosenFile() const
{
    // For frames, indexes 0 to 4 return empty text and index 5 is the first that leads to a file.
    if (List->currentIndex() < Kind.fixedItems.size())
        return {};
    return LibraryFilePath(Directory, List->currentText(), Kind.extensions);
}

void PictureLibraryRow::ImagePreviewClick()
{
    // Without previewFile the image window gets the list itself and the number of fixed items to
    // tell files from them. With it, a fixed item does nothing.
    if (!previewFile) {
        ShowImagePreview(List, Directory, int(Kind.fixedItems.size()), runPreview);
        return;
    }
    if (const QString file = ChosenFile(); !file.isEmpty())
        previewFile(file);
}

void PictureLibraryRow::ImageNewClick()
{
    const QStringList files = pickPictures(List->window());
    if (files.isEmpty())
        return;
    ImportLibraryFiles(files, Directory, Kind.extensions);
    // The last of several picked files becomes the choice. The signal comes after Fill, so
    // listeners find the list already rebuilt.
    Fill(files.last());
    emit PictureImported();
}

void PictureLibraryRow::ImageDeleteClick()
{
    // Fixed items have no file to delete; an empty selection (-1) stops here too.
    if (List->currentIndex() < Kind.fixedItems.size())
        return;
    const QString name = List->currentText();
    const QString question = Kind.deleteQuestion + name + Caption::deleteQuestionEnd;
    // Only "Evet" deletes: closing the question keeps the picture.
    if (ShowMsgDlg(mtConfirmation, question, 0) != mrYes)
        return;
    QString reason;
    // On failure the list and the choice stay as they were, matching the file that is still in the
    // library.
    if (!DeleteLibraryFile(Directory, name, Kind.extensions, &reason)) {
        ShowMsgDlg(mtError,
                   Caption::cannotDelete.arg(LibraryFilePath(Directory, name, Kind.extensions), reason), 0);
        return;
    }
    // Fill keeps the current text when given none, so the choice moves to the first item
    // beforehand. Otherwise the deleted name would be searched for, not found, and nothing would
    // be selected.
    List->setCurrentIndex(0);
    Fill(QString());
}

QStringList PictureLibraryRow::MessageTexts()
{
    QStringList texts{Caption::cannotDelete};
    // "%1" takes the place of the item's name, giving the same sentence ImageDeleteClick puts
    // together.
    for (PictureKind kind : {PictureKind::Filter, PictureKind::Frame, PictureKind::Logo})
        texts << Caption::of(kind).deleteQuestion + QStringLiteral("%1") + Caption::deleteQuestionEnd;
    return texts;
}

QStringList PictureLibraryRow::MessageTexts(const LibraryRowKind &kind)
{
    return {kind.deleteQuestion + QStringLiteral("%1") + Caption::deleteQuestionEnd};
}
