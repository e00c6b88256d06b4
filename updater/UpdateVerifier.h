#pragma once

#include <QString>

// Whether a downloaded file is a genuine newer build by the installed
// program's signer, or why not.
enum class UpdateVerdict {
    Genuine,
    Unsigned,     // the download carries no signature
    BadSignature, // its signature does not hold for its bytes
    OtherSigner,  // its signer is not the installed program's (valid) signer
    NoVersion,    // it carries no version note
    Older,        // its own build number is below the installed one
    SameBuild,    // its own build number is the installed one
};

// The manifest is not signed, so the download's own version note decides
// whether it is newer, never the build number the manifest claims.
UpdateVerdict VerifyUpdate(const QString &ANewFile, const QString &AInstalledFile);

// The report shown for a download that is not genuine: a heading line and
// the reason on a line of its own.
QString VerdictText(UpdateVerdict AVerdict);
