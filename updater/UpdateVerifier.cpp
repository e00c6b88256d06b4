#include "UpdateVerifier.h"

#include "CodeSignature.h"
#include "ElfVersionReader.h"
#include "Text.h"

namespace Caption {
const QString kUnsigned = QStringLiteral("Güncelleme doğrulanamadı: indirilen dosya imzasız.");
const QString kBadSignature =
    QStringLiteral("Güncelleme doğrulanamadı: indirilen dosya geçerli bir imza taşımıyor.");
const QString kOtherSigner =
    QStringLiteral("Güncelleme doğrulanamadı: indirilen dosya yüklü programla aynı imzacıdan değil.");
const QString kNoVersion = QStringLiteral("Güncelleme doğrulanamadı: indirilen dosyada sürüm bilgisi yok.");
const QString kNotNewer =
    QStringLiteral("Güncelleme doğrulanamadı: indirilen dosya yüklü programdan daha yeni bir sürüm değil.");
} // namespace Caption

namespace {

int BuildNumberOrMinus(const QString &fileName)
{
    try {
        return GetFileBuildNumber(fileName);
    } catch (const KalvestaError &) {
        return -1;
    }
}

} // namespace

UpdateVerdict VerifyUpdate(const QString &ANewFile, const QString &AInstalledFile)
{
    const FileSignature download = ReadFileSignature(ANewFile);
    if (download.state == SignatureState::Unsigned)
        return UpdateVerdict::Unsigned;
    if (download.state == SignatureState::Invalid)
        return UpdateVerdict::BadSignature;
    const FileSignature installed = ReadFileSignature(AInstalledFile);
    if (installed.state != SignatureState::Valid || installed.publicKey != download.publicKey)
        return UpdateVerdict::OtherSigner;
    const int newBuild = BuildNumberOrMinus(ANewFile);
    if (newBuild < 0)
        return UpdateVerdict::NoVersion;
    const int installedBuild = BuildNumberOrMinus(AInstalledFile);
    if (installedBuild < 0 || newBuild <= installedBuild)
        return UpdateVerdict::NotNewer;
    return UpdateVerdict::Genuine;
}

QString VerdictText(UpdateVerdict AVerdict)
{
    switch (AVerdict) {
    case UpdateVerdict::Unsigned:
        return Caption::kUnsigned;
    case UpdateVerdict::BadSignature:
        return Caption::kBadSignature;
    case UpdateVerdict::OtherSigner:
        return Caption::kOtherSigner;
    case UpdateVerdict::NoVersion:
        return Caption::kNoVersion;
    case UpdateVerdict::NotNewer:
        return Caption::kNotNewer;
    case UpdateVerdict::Genuine:
        break;
    }
    return {};
}
