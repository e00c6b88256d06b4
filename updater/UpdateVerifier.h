#pragma once

#include <QByteArray>
#include <QString>

// Whether a downloaded file is a genuine newer build by the installed
// program's signer, or why not.
enum class UpdateVerdict {
    Genuine,
    Unsigned,              // the download carries no signature
    BadSignature,          // its signature does not hold for its bytes
    InstalledUnsigned,     // the installed program carries no signature to compare with
    InstalledBadSignature, // the installed program's signature does not hold
    OtherSigner,           // its signer is not the installed program's signer
    NoVersion,             // it carries no version note
    Older,                 // its own build number is below the installed one
    SameBuild,             // its own build number is the installed one
};

// The manifest is not signed, so the download's own version note decides
// whether it is newer, never the build number the manifest claims. Both
// files are judged by their bytes (mapped from the descriptors the installer
// goes on to back up and install), never by a name that could point
// elsewhere by then.
UpdateVerdict VerifyUpdate(const QByteArray &ANewBytes, const QByteArray &AInstalledBytes);

// The report shown for a download that is not genuine: a heading line and
// the reason on a line of its own.
QString VerdictText(UpdateVerdict AVerdict);
