#pragma once

#include <QString>

// What a path typed or pasted into the output folder field names. The path
// is taken as the user means it: blanks around it dropped, a file manager's
// "file://" address as its path, "~" as the home folder.
struct OutputFolderPath
{
    enum class Kind {
        Empty,       // nothing typed
        Folder,      // an existing folder
        Missing,     // nothing of that name yet: it can be made
        NotAFolder,  // a file (or something else) of that name
        NotAbsolute, // a path relative to nowhere the user can see
    };
    Kind kind = Kind::Empty;
    QString path; // the path as it is kept and shown
};

OutputFolderPath ReadOutputFolderPath(const QString &typed);

// Makes the folder and the folders above it that are missing; the reason in
// Turkish, with the system's own cause, when it cannot. Empty when made.
QString MakeOutputFolder(const QString &path);
