#include "tests/updater/UpdaterTestKit.h"

#include <QFile>
#include <QTest>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

QByteArray MakeTestKeyPem(const char *keyType)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_PKEY_Q_keygen(nullptr, nullptr, keyType),
                                                            &EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_PrivateKey(pem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    // The pointer refers to memory owned by the BIO, so the bytes are copied into the QByteArray
    // before the BIO is freed on return.
    const long size = BIO_get_mem_data(pem.get(), &data);
    return QByteArray(data, size);
}

QString StandInPath(int build)
{
    return QStringLiteral(STANDIN_DIR "/updater_standin_%1").arg(build);
}

QString StandInWithoutNotePath()
{
    return QStringLiteral(STANDIN_DIR "/updater_standin_data_only");
}

QByteArray StandInBytes(int build)
{
    return ReadBytes(StandInPath(build));
}

QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    // A missing or unreadable file gives an empty array, the same as an empty file, which lets the
    // polling below start before the file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &fileName, const QByteArray &bytes, bool executable)
{
    QFile file(fileName);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

QString WaitForFileText(const QString &fileName)
{
    QByteArray text;
    const bool whole = QTest::qWaitFor(
        [&] {
            text = ReadBytes(fileName);
            // Text without a final newline counts as half written; after 60 seconds the result is
            // an empty string.
            return text.endsWith('\n');
        },
        60000);
    return whole ? QString::fromUtf8(text) : QString();
}

bool WaitForEnd(QProcess &process)
{
    // waitForFinished also returns false for a process that has already ended, so the state is
    // checked before and after it.
    return process.state() == QProcess::NotRunning || process.waitForFinished(60000) ||
           process.state() == QProcess::NotRunning;
}
