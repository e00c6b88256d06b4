#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class ImagePicturePanel;
class QComboBox;
class QListWidget;
class QPushButton;

// Browses one picture library: names on the left, the highlighted picture
// over a hatched background on the right; "Seç" takes the choice over.
class TImagePreviewForm : public QDialog
{
    Q_OBJECT
public:
    // The texts of the messages and questions it shows, each "%1" unfilled:
    // the message dialog is tried with every one.
    static QStringList MessageTexts();
    explicit TImagePreviewForm(QWidget *parent = nullptr);

    // The library folder, ending with "/".
    QString Directory;

    QWidget *pnlNames;
    QListWidget *ImageListBox;
    QPushButton *btnChoose;
    ImagePicturePanel *pnlPicture;

    void ImageListBoxClick();
    void btnChooseClick();
    // The name selected in the list, empty when none.
    QString SelectedName() const;
};

// How the preview window is run: modally by default; returns its result.
using ImagePreviewRunner = std::function<int(TImagePreviewForm &)>;

// Opens the preview for one library list and selects the chosen picture in it.
// Does nothing when the list holds no picture item.
void ShowImagePreview(QComboBox *list, const QString &ADirectory, int firstPictureIndex,
                      const ImagePreviewRunner &run = {});
