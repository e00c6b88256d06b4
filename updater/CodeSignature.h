#pragma once

#include <QByteArray>
#include <QString>

// A signed executable ends in a trailer the ELF loader never looks at:
//   public key (32 bytes) | Ed25519 signature (64 bytes) | kSignatureMagic
// The signature covers every byte of the file before the trailer.
inline constexpr char kSignatureMagic[] = "Kalvesta-Ed25519";
inline constexpr int kSignatureMagicSize = sizeof(kSignatureMagic) - 1;
inline constexpr int kPublicKeySize = 32;
inline constexpr int kSignatureSize = 64;
inline constexpr int kSignatureTrailerSize = kPublicKeySize + kSignatureSize + kSignatureMagicSize;

enum class SignatureState { Unsigned, Invalid, Valid };

// What a file's trailer says: whether it is signed, whether the signature
// holds for the file's bytes, and the key it names.
struct FileSignature
{
    SignatureState state = SignatureState::Unsigned;
    QByteArray publicKey;
};

// The signature carried by the bytes of a file.
FileSignature ReadSignature(const QByteArray &fileBytes);

// The signature carried by a file; an unreadable file counts as unsigned.
FileSignature ReadFileSignature(const QString &AFileName);

// The bytes of a file without its trailer (the bytes themselves when unsigned).
QByteArray UnsignedContent(const QByteArray &fileBytes);

// Signs the bytes (dropping an older trailer first) with an Ed25519 private
// key in PEM form and returns the signed bytes. Throws KalvestaError when the
// key is not an Ed25519 private key.
QByteArray SignBytes(const QByteArray &fileBytes, const QByteArray &privateKeyPem);

// Signs the file in place; throws KalvestaError naming what failed.
void SignExecutableFile(const QString &AFileName, const QString &privateKeyFile);
