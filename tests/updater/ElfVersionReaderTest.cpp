#include "updater/ElfVersionReader.h"
#include "tests/updater/UpdaterTestKit.h"
#include "tools/Text.h"
#include "updater/CodeSignature.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ElfVersionReader, ReadsTheVersionNoteOfEachBuild)
{
    for (const int build : {7, 8, 9}) {
        const FileVersion version = ReadFileVersion(StandInPath(build));
        EXPECT_EQ(version.major, 1);
        EXPECT_EQ(version.minor, 1);
        EXPECT_EQ(version.release, 1);
        EXPECT_EQ(version.build, build);
        EXPECT_EQ(GetFileBuildNumber(StandInPath(build)), build);
    }
}

TEST(ElfVersionReader, ASignatureTrailerDoesNotDisturbTheNote)
{
    QTemporaryDir dir;
    const QString signedCopy = dir.filePath("signed");
    WriteBytes(signedCopy, SignBytes(StandInBytes(9), MakeTestKeyPem()));
    EXPECT_EQ(GetFileBuildNumber(signedCopy), 9);
}

TEST(ElfVersionReader, ReadsThroughTheProgramHeadersWithoutSectionHeaders)
{
    QTemporaryDir dir;
    QByteArray bytes = StandInBytes(9);
    // The two bytes form one 16-bit count, so both are cleared; the note must then be found
    // through a program header.
    bytes[0x3C] = 0; // e_shnum of a 64-bit file: no section headers to go by
    bytes[0x3D] = 0;
    const QString withoutSections = dir.filePath("without sections");
    WriteBytes(withoutSections, bytes);
    EXPECT_EQ(GetFileBuildNumber(withoutSections), 9);
}

TEST(ElfVersionReader, AFileWithoutTheNoteIsAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("text file");
    WriteBytes(text, "not a program at all");
    const QString cutShort = dir.filePath("cut short");
    // 200 bytes keep the 64-byte ELF header whole but cut off content that it leads to.
    WriteBytes(cutShort, StandInBytes(8).left(200));
    const QString noteBytesAsData = StandInWithoutNotePath();
    const QString elfWithoutNote = QCoreApplication::applicationFilePath();
    const QString missing = dir.filePath("missing");

    for (const QString &fileName : {text, cutShort, noteBytesAsData, elfWithoutNote, missing}) {
        SCOPED_TRACE(fileName.toStdString());
        try {
            GetFileBuildNumber(fileName);
            // Reached only when nothing was thrown, so a silent success fails the test.
            ADD_FAILURE() << "no error";
        } catch (const KalvestaError &error) {
            EXPECT_TRUE(error.text.contains(fileName)) << error.text.toStdString();
            EXPECT_TRUE(error.text.startsWith(QStringLiteral("Sürüm bilgisi okunamadı")))
                << error.text.toStdString();
            if (fileName == missing)
                EXPECT_TRUE(error.text.endsWith(QStringLiteral("(dosya ya da klasör yok)")))
                    << error.text.toStdString();
        }
    }
}

TEST(ElfVersionReader, NoteBytesOutsideANoteAreIgnored)
{
    // The data-only stand-in holds exactly the bytes of a 1.1.1.9 note in its
    // read-only data; a reader that searched the bytes would find them.
    const QByteArray plain = StandInBytes(9);
    // An ELF note starts with three 4-byte words, 12 bytes in all, before its name. With the name
    // at offset 1012, the copy runs from 1000 up to 1032.
    const QByteArray noteBytes = plain.mid(plain.indexOf("Kalvesta") - 12, 32);
    // If these bytes were not in the file, the throw below would prove nothing, so this is
    // asserted first.
    ASSERT_TRUE(ReadBytes(StandInWithoutNotePath()).contains(noteBytes));
    EXPECT_THROW(GetFileBuildNumber(StandInWithoutNotePath()), KalvestaError);
}

} // namespace
