#pragma once

#include <QString>
#include <QStringList>

// The filter, frame and logo libraries are plain folders of PNG pictures: the
// folder's content is the library. A picture item's text is the file name
// without its last extension.

enum class PictureKind { Filter, Frame, Logo };

// The item that means "no picture" in every library list.
QString NoPictureItem();
// The four built-in frames, made from the blurred video itself (no file).
const QStringList &BuiltInFrameItems();
// Index of the first picture item: 1 for filters and logos, 5 for frames.
int FirstPictureIndex(PictureKind kind);

// Names (last extension removed) of the files in ADirectory that match
// AFileMask regardless of letter case; folders and hidden files are skipped.
// Sorted by name regardless of letter case, the order the user knows from
// the file manager.
QStringList GetFilesInDirectory(const QString &ADirectory, const QString &AFileMask);

// The full item list of one library as its drop-down list holds it: "Yok",
// for frames the built-in frames, then the picture names.
QStringList PictureListItems(PictureKind kind, const QString &ADirectory);

// The index of the item equal to text with its exact letter case, else of the
// first item equal to it regardless of letter case; -1 when there is none. A
// library holding "Logo.png" and "logo.png" so finds each of them.
int FindPictureItem(const QStringList &items, const QString &text);

// The file a listed picture stands for. Normally folder + name + ".png"; a
// picture that came into the folder as "name.PNG" (any letter case) is listed
// too, so its real file name is looked up on file systems that tell case.
QString PictureFilePath(const QString &ADirectory, const QString &name);

// Copies each file into the library, replacing a picture of the same name.
// A PNG is always stored with a lower-case ".png" extension. Failed copies
// are skipped; the picture that was there before stays untouched then.
void ImportPictures(const QStringList &files, const QString &ADirectory);

// The item name a file would be listed under after an import.
QString PictureNameOf(const QString &filePath);

// Moves the picture file of a listed name to the desktop's trash, where the
// user can get it back. False, with the reason in errorText, when it could
// not be moved; the file then stays in the library.
bool DeletePicture(const QString &ADirectory, const QString &name, QString *errorText = nullptr);
