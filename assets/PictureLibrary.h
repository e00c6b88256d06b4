#pragma once

#include <QString>
#include <QStringList>

// The filter, frame and logo libraries are plain folders of PNG pictures, the
// intro and outro libraries folders of video clips: the folder's content is
// the library. An item's text is the file name without its last extension.
// The Library… functions serve every library, told by the extensions its
// files have (lower case, without the dot); the Picture… ones are the
// picture libraries' use of them.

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

// The names of the library's files: the files of the folder whose extension
// is one of extensions in any letter case, listed as GetFilesInDirectory does.
QStringList LibraryFileNames(const QString &ADirectory, const QStringList &extensions);

// The file a listed name stands for: folder + name + "." + the first of the
// extensions that names a file, else a file of that name whose extension is
// one of them in another letter case; folder + name + the first extension
// when there is none.
QString LibraryFilePath(const QString &ADirectory, const QString &name, const QStringList &extensions);

// Copies each file into the library, replacing a file listed under the same
// name (whatever its extension). A file of the library's kinds is stored with
// its extension in lower case. Failed copies are skipped; the file that was
// there before stays untouched then.
void ImportLibraryFiles(const QStringList &files, const QString &ADirectory, const QStringList &extensions);

// Moves the file of a listed name to the desktop's trash, where the user can
// get it back. False, with the reason in errorText, when it could not be
// moved; the file then stays in the library.
bool DeleteLibraryFile(const QString &ADirectory, const QString &name, const QStringList &extensions,
                       QString *errorText = nullptr);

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
