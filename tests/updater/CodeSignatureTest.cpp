/*
 * Checks the signature trailer that is appended to a program file, first on byte arrays and then
 * through the signing tool run as a separate process. SignBytes joins content and trailer, and
 * ReadSignature reports Valid, Invalid or Unsigned along with the public key. Keys are made during
 * the tests, so signers are told apart by comparing public keys and not by fixed values.
 */
#include "updater/CodeSignature.h"
#include "tests/updater/UpdaterTestKit.h"
#include "tools/Text.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Works on its own copy, so one signed array can serve several cases. The XOR toggles the lowest
// bit, 0x41 becoming 0x40, so the byte is sure to change; at must lie inside the array.
QByteArray Flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

TEST(CodeSignature, ASignedFileVerifiesWithItsOwnKey)
{
    const QByteArray content = StandInBytes(9);
    const QByteArray keyA = MakeTestKeyPem();
    const QByteArray signedA = SignBytes(content, keyA);
    const QByteArray signedB = SignBytes(content, MakeTestKeyPem());

    EXPECT_EQ(signedA.size(), content.size() + kSignatureTrailerSize);
    EXPECT_EQ(UnsignedContent(signedA), content);
    const FileSignature a = ReadSignature(signedA);
    const FileSignature b = ReadSignature(signedB);
    EXPECT_EQ(a.state, SignatureState::Valid);
    EXPECT_EQ(b.state, SignatureState::Valid);
    EXPECT_EQ(a.publicKey.size(), kPublicKeySize);
    EXPECT_NE(a.publicKey, b.publicKey);
    EXPECT_EQ(ReadSignature(SignBytes(StandInBytes(7), keyA)).publicKey, a.publicKey);
}

TEST(CodeSignature, AnyChangedByteBreaksTheSignature)
{
    const QByteArray signedBytes = SignBytes(StandInBytes(9), MakeTestKeyPem());
    // The trailer starts where the content ends: with 1000 bytes of content, trailer is 1000 and
    // trailer - 1 is the last signed byte. The offsets below depend on the key coming first in it
    // and the signature kPublicKeySize bytes later.
    const qsizetype trailer = signedBytes.size() - kSignatureTrailerSize;
    struct Case
    {
        const char *what;
        QByteArray bytes;
        SignatureState expected;
    };
    // A changed byte in these places leaves the trailer recognisable and gives Invalid. A byte
    // added or cut at the end shifts the trailer from its expected place, so the file counts as
    // Unsigned.
    const Case cases[] = {
        {"first byte", Flipped(signedBytes, 0), SignatureState::Invalid},
        {"middle byte", Flipped(signedBytes, trailer / 2), SignatureState::Invalid},
        {"last signed byte", Flipped(signedBytes, trailer - 1), SignatureState::Invalid},
        {"public key", Flipped(signedBytes, trailer + 3), SignatureState::Invalid},
        {"signature", Flipped(signedBytes, trailer + kPublicKeySize + 5), SignatureState::Invalid},
        {"bytes appended", signedBytes + "x", SignatureState::Unsigned},
        {"trailer cut", signedBytes.chopped(1), SignatureState::Unsigned},
        {"never signed", StandInBytes(9), SignatureState::Unsigned},
        {"empty", QByteArray(), SignatureState::Unsigned},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadSignature(c.bytes).state, c.expected) << c.what;
}

// Were the old trailer signed along with the content, the size would grow by two trailers.
TEST(CodeSignature, SigningAgainReplacesTheTrailer)
{
    const QByteArray content = StandInBytes(8);
    const QByteArray keyB = MakeTestKeyPem();
    const QByteArray twice = SignBytes(SignBytes(content, MakeTestKeyPem()), keyB);
    EXPECT_EQ(twice.size(), content.size() + kSignatureTrailerSize);
    EXPECT_EQ(ReadSignature(twice).state, SignatureState::Valid);
    EXPECT_EQ(ReadSignature(twice).publicKey, ReadSignature(SignBytes(content, keyB)).publicKey);
}

// X25519 keys are made for key agreement, not signing, so a well-formed key of the wrong type must
// be refused as well as text that is no key.
TEST(CodeSignature, OnlyAnEd25519PrivateKeySigns)
{
    for (const QByteArray &key : {QByteArray("no key"), QByteArray(), MakeTestKeyPem("X25519")})
        EXPECT_THROW(SignBytes("content", key), KalvestaError);
}

TEST(KalvestaSign, SignsAProgramInPlaceThatStillRuns)
{
    QTemporaryDir dir;
    const QString key = dir.filePath("release key.pem");
    const QString program = dir.filePath("kalvesta");
    WriteBytes(key, MakeTestKeyPem());
    WriteBytes(program, StandInBytes(9), true);

    QProcess sign;
    sign.start(QStringLiteral(KALVESTA_SIGN_PATH), {key, program});
    ASSERT_TRUE(sign.waitForFinished(60000));
    EXPECT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().toStdString();

    EXPECT_EQ(ReadFileSignature(program).state, SignatureState::Valid);
    // The signed file must keep its execute bit, or the run below could not start it.
    EXPECT_TRUE(QFile::permissions(program) & QFile::ExeOwner);
    EXPECT_EQ(QProcess::execute(program, {}), 0);
    EXPECT_EQ(WaitForFileText(dir.filePath("started.txt")), "9\n");
}

TEST(KalvestaSign, RefusesWrongUseAndBadKeys)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("kalvesta");
    WriteBytes(program, StandInBytes(9), true);
    WriteBytes(dir.filePath("bad.pem"), "not a key");
    struct Case
    {
        QStringList arguments;
        int exitCode;
    };
    // Exit code 2 answers a wrong number of arguments, 1 a key file that is damaged or missing.
    const Case cases[] = {
        {{program}, 2},
        {{dir.filePath("bad.pem"), program}, 1},
        {{dir.filePath("missing.pem"), program}, 1},
    };
    for (const Case &c : cases) {
        QProcess sign;
        sign.start(QStringLiteral(KALVESTA_SIGN_PATH), c.arguments);
        ASSERT_TRUE(sign.waitForFinished(60000));
        EXPECT_EQ(sign.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(sign.readAllStandardError().isEmpty());
    }
    // A refused run must leave the program byte for byte as it was.
    EXPECT_EQ(ReadBytes(program), StandInBytes(9));
}

} // namespace
