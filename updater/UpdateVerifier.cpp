/*
 * Decides whether a downloaded program may replace the installed one, and words the refusal for
 * the user. VerifyUpdate runs its checks in a fixed order and returns at the first that fails: the
 * download's signature, the installed program's signature, the signer, then the build numbers.
 * VerdictText turns that verdict into a heading and one reason.
 */
#include "updater/UpdateVerifier.h"

#include "updater/CodeSignature.h"
#include "updater/ElfVersionReader.h"

namespace Caption {
const QString kHeading = QStringLiteral("Güncelleme doğrulanamadı:\n");
const QString kUnsigned = QStringLiteral("İndirilen dosya imzasız.");
const QString kBadSignature = QStringLiteral("İndirilen dosyanın imzası geçerli değil.");
const QString kInstalledUnsigned =
    QStringLiteral("Yüklü program imzasız; güncelleme yalnız imzalı bir programın üzerine kurulur.");
const QString kInstalledBadSignature = QStringLiteral("Yüklü programın imzası geçerli değil.");
const QString kOtherSigner = QStringLiteral("İndirilen dosya yüklü programla aynı imzacıdan değil.");
const QString kNoVersion = QStringLiteral("İndirilen dosyada sürüm bilgisi yok.");
const QString kOlder = QStringLiteral("İndirilen sürüm yüklü sürümden eski.");
const QString kSameBuild = QStringLiteral("İndirilen sürüm yüklü sürümle aynı.");
} // namespace Caption

namespace {

// The build number in the bytes' version note; -1 when they carry none.
int BuildIn(const QByteArray &bytes)
{
    // No build number is negative in a readable note, so -1 can stand for a missing one and the
    // caller needs a single comparison.
    const std::optional<FileVersion> version = VersionInBytes(bytes);
    return version ? version->build : -1;
}

} // namespace

UpdateVerdict VerifyUpdate(const QByteArray &ANewBytes, const QByteArray &AInstalledBytes)
{
    const FileSignature download = ReadSignature(ANewBytes);
    if (download.state == SignatureState::Unsigned)
        return UpdateVerdict::Unsigned;
    if (download.state == SignatureState::Invalid)
        return UpdateVerdict::BadSignature;
    // The installed program has to pass the same signature check, because its key is the reference
    // the download is measured against.
    const FileSignature installed = ReadSignature(AInstalledBytes);
    if (installed.state == SignatureState::Unsigned)
        return UpdateVerdict::InstalledUnsigned;
    if (installed.state == SignatureState::Invalid)
        return UpdateVerdict::InstalledBadSignature;
    // The keys are compared only once both signatures have held; a key taken from a broken
    // signature would prove nothing about the signer.
    if (installed.publicKey != download.publicKey)
        return UpdateVerdict::OtherSigner;
    const int newBuild = BuildIn(ANewBytes);
    if (newBuild < 0)
        return UpdateVerdict::NoVersion;
    // With build 120 installed, a download of 119 ends here as Older, 120 goes on to SameBuild and
    // 121 is Genuine. An installed program without a version note ends here too, as there is no
    // build to compare with.
    const int installedBuild = BuildIn(AInstalledBytes);
    if (installedBuild < 0 || newBuild < installedBuild)
        return UpdateVerdict::Older;
    if (newBuild == installedBuild)
        return UpdateVerdict::SameBuild;
    return UpdateVerdict::Genuine;
}

QString VerdictText(UpdateVerdict AVerdict)
{
    // Without a default label the compiler can warn when a new verdict has no text here. Genuine
    // has no report, so it falls out to the empty string.
    switch (AVerdict) {
    case UpdateVerdict::Unsigned:
        return Caption::kHeading + Caption::kUnsigned;
    case UpdateVerdict::BadSignature:
        return Caption::kHeading + Caption::kBadSignature;
    case UpdateVerdict::InstalledUnsigned:
        return Caption::kHeading + Caption::kInstalledUnsigned;
    case UpdateVerdict::InstalledBadSignature:
        return Caption::kHeading + Caption::kInstalledBadSignature;
    case UpdateVerdict::OtherSigner:
        return Caption::kHeading + Caption::kOtherSigner;
    case UpdateVerdict::NoVersion:
        return Caption::kHeading + Caption::kNoVersion;
    case UpdateVerdict::Older:
        return Caption::kHeading + Caption::kOlder;
    case UpdateVerdict::SameBuild:
        return Caption::kHeading + Caption::kSameBuild;
    case UpdateVerdict::Genuine:
        break;
    }
    return {};
}
