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

// What a library row is made of: its texts, the object names of its
// controls ("cb" + name, "btn" + name + "Preview" …), the items before the
// library's files and the kinds of file the library keeps.
struct LibraryRowKind
{
    QString name; // "Filter", "Intro" …
    QString label, previewHint, newHint, deleteQuestion;
    QStringList fixedItems; // "Yok", for frames the built-in frames
    QStringList extensions; // lower case, without the dot
    QString fileFilter;     // of the file dialog that imports
};
LibraryRowKind PictureRowKind(PictureKind kind);

// One library row: label, preview button, the list, import button and delete
// button. The caller lays the widgets out.
class PictureLibraryRow : public QObject
{
    Q_OBJECT
public:
    // The texts of the messages and questions it shows, each "%1" unfilled:
    // the message dialog is tried with every one.
    static QStringList MessageTexts();
    // The same for a row of another kind.
    static QStringList MessageTexts(const LibraryRowKind &kind);
    PictureLibraryRow(PictureKind kind, const QString &ADirectory, QWidget *parent);
    PictureLibraryRow(const LibraryRowKind &kind, const QString &ADirectory, QWidget *parent);

    const LibraryRowKind Kind;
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

    // The chosen item's file; empty for "Yok" and the built-in frames.
    QString ChosenFile() const;

    // Where pictures to import are asked for (returns the chosen files, none
    // on cancel) and how the preview window is run: the file dialog and a
    // modal run by default.
    std::function<QStringList(QWidget *parent)> pickPictures;
    ImagePreviewRunner runPreview;
    // Set for a library that is not shown in the image preview window (the
    // clips): the preview button hands it the chosen file instead.
    std::function<void(const QString &path)> previewFile;

signals:
    // An import refilled the list and selected what it brought in, as if the
    // user had chosen it.
    void PictureImported();
};

// The libraries of the main window: three of pictures, two of clips.
struct PictureLibraries
{
    PictureLibraryRow *Filter = nullptr;
    PictureLibraryRow *Frame = nullptr;
    PictureLibraryRow *Logo = nullptr;
    PictureLibraryRow *Intro = nullptr;
    PictureLibraryRow *Outro = nullptr;

    void FillFilterList(const QString &AFileName) { Filter->Fill(AFileName); }
    void FillFrameList(const QString &AFileName) { Frame->Fill(AFileName); }
    void FillLogoList(const QString &AFileName) { Logo->Fill(AFileName); }
    void FillIntroList(const QString &AFileName) { Intro->Fill(AFileName); }
    void FillOutroList(const QString &AFileName) { Outro->Fill(AFileName); }
};
