/*
 * Appends an Ed25519 trailer to a file and checks it again. Reading counts fixed sizes back from
 * the end to cut out key and signature, then verifies everything before them; signing drops an
 * existing trailer and appends key, signature and magic in that same order, so both sides must
 * change together. Valid means that the content matches the key in its own trailer; whose key that
 * is remains for the caller to compare, which is why the key is returned.
 */
#include "updater/CodeSignature.h"

#include "tools/Text.h"

#include <QFile>
#include <QSaveFile>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace Caption {
const QString kBadKey = QStringLiteral("İmza anahtarı okunamadı: Ed25519 özel anahtarı değil.");
const QString kSignFailed = QStringLiteral("Dosya imzalanamadı.");
const QString kCannotRead = QStringLiteral("Dosya okunamadı: %1 (%2)");
const QString kCannotWrite = QStringLiteral("Dosya yazılamadı: %1 (%2)");
} // namespace Caption

namespace {

using KeyPointer = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using ContextPointer = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

const auto *Bytes(QByteArrayView data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

bool HasTrailer(const QByteArray &fileBytes)
{
    // The trailer is 32 + 64 + 16 = 112 bytes. The size test keeps the content size from going
    // negative; a file of exactly 112 bytes can be a trailer over empty content.
    return fileBytes.size() >= kSignatureTrailerSize &&
           fileBytes.endsWith(QByteArray::fromRawData(kSignatureMagic, kSignatureMagicSize));
}

bool Ed25519Verifies(const QByteArray &publicKey, const QByteArray &signature, QByteArrayView message)
{
    KeyPointer key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(publicKey), publicKey.size()),
                   &EVP_PKEY_free);
    ContextPointer context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, hence the null arguments, and OpenSSL offers it only as a
    // one-shot call over the whole message. Failures may be 0 or negative, so only 1 counts as
    // verified.
    return key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), Bytes(signature), signature.size(), Bytes(message),
                            message.size()) == 1;
}

KeyPointer ReadPrivateKey(const QByteArray &privateKeyPem)
{
    // The BIO reads the caller's bytes in place, without a copy.
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(
        BIO_new_mem_buf(privateKeyPem.constData(), privateKeyPem.size()), &BIO_free);
    KeyPointer key(pem ? PEM_read_bio_PrivateKey(pem.get(), nullptr, nullptr, nullptr) : nullptr,
                   &EVP_PKEY_free);
    // A PEM block may hold another kind of key, such as RSA, whose sizes would not fit the fixed
    // trailer.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        throw KalvestaError(Caption::kBadKey);
    return key;
}

QByteArray RawPublicKey(EVP_PKEY *key)
{
    QByteArray publicKey(kPublicKeySize, '\0');
    // Goes in as the room in the buffer and comes back as the bytes written, so it is checked
    // again after the call.
    size_t size = publicKey.size();
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(publicKey.data()), &size) != 1 ||
        size != size_t(kPublicKeySize))
        throw KalvestaError(Caption::kSignFailed);
    return publicKey;
}

QByteArray Ed25519Sign(EVP_PKEY *key, const QByteArray &message)
{
    ContextPointer context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray signature(kSignatureSize, '\0');
    size_t size = signature.size();
    // One-shot signing without a digest, matching Ed25519Verifies; a result of another length
    // would shift the trailer's parts.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                       Bytes(message), message.size()) != 1 ||
        size != size_t(kSignatureSize))
        throw KalvestaError(Caption::kSignFailed);
    return signature;
}

QByteArray ReadWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw KalvestaError(Caption::kCannotRead.arg(fileName, file.errorString()));
    return file.readAll();
}

} // namespace

FileSignature ReadSignature(const QByteArray &fileBytes)
{
    if (!HasTrailer(fileBytes))
        return {};
    // For a file of 1112 bytes the content is 1000 bytes, the key starts at 1000, the signature at
    // 1032 and the magic at 1096.
    const qsizetype contentSize = fileBytes.size() - kSignatureTrailerSize;
    const QByteArray publicKey = fileBytes.mid(contentSize, kPublicKeySize);
    const QByteArray signature = fileBytes.mid(contentSize + kPublicKeySize, kSignatureSize);
    const bool valid = Ed25519Verifies(publicKey, signature, QByteArrayView(fileBytes).first(contentSize));
    // The key is filled in for an invalid signature too, so check the state before using it.
    return {valid ? SignatureState::Valid : SignatureState::Invalid, publicKey};
}

FileSignature ReadFileSignature(const QString &AFileName)
{
    // Has to outlive the call to ReadSignature, because the mapping ends with this object. The
    // returned key is a copy made by mid() and does not point into the mapping.
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Mapped, not read: a large download is verified without a copy of it in
    // memory.
    if (uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr)
        return ReadSignature(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size()));
    // Reached for an empty file, which cannot be mapped, or when mapping fails.
    return ReadSignature(file.readAll());
}

QByteArray UnsignedContent(const QByteArray &fileBytes)
{
    return HasTrailer(fileBytes) ? fileBytes.first(fileBytes.size() - kSignatureTrailerSize) : fileBytes;
}

QByteArray SignBytes(const QByteArray &fileBytes, const QByteArray &privateKeyPem)
{
    const KeyPointer key = ReadPrivateKey(privateKeyPem);
    // The signature must cover the content without an older trailer; signing a 1112-byte signed
    // file again therefore gives 1112 bytes, not 1224.
    const QByteArray content = UnsignedContent(fileBytes);
    return content + RawPublicKey(key.get()) + Ed25519Sign(key.get(), content) +
           QByteArray(kSignatureMagic, kSignatureMagicSize);
}

void SignExecutableFile(const QString &AFileName, const QString &privateKeyFile)
{
    // Reading and signing finish before the target is opened for writing, so a bad key leaves the
    // file untouched.
    const QByteArray signedBytes = SignBytes(ReadWholeFile(AFileName), ReadWholeFile(privateKeyFile));
    // QSaveFile writes beside the file and renames, so a failed write never
    // leaves a half-signed executable; it keeps the file's permissions.
    QSaveFile file(AFileName);
    // commit() comes last because it does the rename; after a short write it is skipped and the
    // old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(signedBytes) != signedBytes.size() || !file.commit())
        throw KalvestaError(Caption::kCannotWrite.arg(AFileName, file.errorString()));
}
