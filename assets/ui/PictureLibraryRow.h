#pragma once

#include "assets/PictureLibrary.h"
#include "assets/ui/TImagePreviewForm.h"
#include <QStringList>

#include <QObject>
#include <functional>

class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

// One library row of the "Genel" page: label, preview button, the picture
// list, import button and delete button. The caller lays the widgets out.
class PictureLibraryRow : public QObject
{
    Q_OBJECT
public:
    // The texts of the messages and questions it shows, each "%1" unfilled:
    // the message dialog is tried with every one.
    static QStringList MessageTexts();
    PictureLibraryRow(PictureKind kind, const QString &ADirectory, QWidget *parent);

    const PictureKind Kind;
    const QString Directory;

    QLabel *Label;
    QToolButton *btnPreview;
    QComboBox *List;
    QToolButton *btnNew;
    QToolButton *btnDelete;

    // Rebuilds the list from the folder and selects AFileName's picture, or
    // keeps the current choice's text when AFileName is empty.
    void Fill(const QString &AFileName);
    QStringList Items() const;

    void ImagePreviewClick();
    void ImageNewClick();
    void ImageDeleteClick();

    // Where pictures to import are asked for (returns the chosen files, none
    // on cancel) and how the preview window is run: the file dialog and a
    // modal run by default.
    std::function<QStringList(QWidget *parent)> pickPictures;
    ImagePreviewRunner runPreview;

signals:
    // An import refilled the list and selected what it brought in, as if the
    // user had chosen it.
    void PictureImported();
};

// The three libraries of the main window.
struct PictureLibraries
{
    PictureLibraryRow *Filter = nullptr;
    PictureLibraryRow *Frame = nullptr;
    PictureLibraryRow *Logo = nullptr;

    void FillFilterList(const QString &AFileName) { Filter->Fill(AFileName); }
    void FillFrameList(const QString &AFileName) { Frame->Fill(AFileName); }
    void FillLogoList(const QString &AFileName) { Logo->Fill(AFileName); }
};
