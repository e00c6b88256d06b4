#include "render/FolderOpener.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stand-ins for xdg-open: one that takes the folder, one that finds no file
// manager (xdg-open's exit code 3), and none at all.
TEST(FolderOpener, SaysWhenNoFileManagerAnswers)
{
    QTemporaryDir folder;
    const struct
    {
        const char *program;
        bool answered;
    } cases[] = {{"true", true}, {"false", false}, {"/no/such/opener", false}};
    for (const auto &c : cases) {
        FolderOpener opener;
        opener.program = QString::fromLatin1(c.program);
        QSignalSpy noAnswer(&opener, &FolderOpener::NoAnswer);
        opener.Open(folder.path());
        if (c.answered) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !opener.IsOpening(); }, 60000));
            QTest::qWait(0);
            EXPECT_TRUE(noAnswer.isEmpty()) << c.program;
        } else {
            ASSERT_TRUE(noAnswer.wait(60000)) << c.program;
            EXPECT_EQ(noAnswer.size(), 1) << c.program;
            EXPECT_EQ(noAnswer.first().first().toString(), folder.path());
        }
    }
}

// The folder's path is told whole, on a line of its own, to be copied.
TEST(FolderOpener, TheNoAnswerTextNamesTheFolder)
{
    EXPECT_EQ(FolderOpener::NoAnswerText("/home/ayşe/Çıktı").toStdString(),
              "Çıkış klasörü açılamadı: dosya yöneticisi yanıt vermedi. Klasörün yolu (seçip "
              "kopyalayabilirsiniz):\n/home/ayşe/Çıktı");
}

} // namespace
