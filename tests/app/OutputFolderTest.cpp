// The output folder field: a typed or pasted path is checked and, when it is
// not there yet, made after a question; "Çıktı Klasörü" says why it cannot
// open a folder.
#include "app/OutputFolderField.h"
#include "app/OutputFolderPath.h"
#include "app/TMainForm.h"
#include "base/MsgDlg.h"
#include "render/FolderOpener.h"
#include "render/RenderStart.h"
#include "tests/support/TestWorkspace.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Kind = OutputFolderPath::Kind;

TEST(OutputFolderPath, TypedAndPastedPathsAreReadAsMeant)
{
    TestWorkspace test;
    QFile file(test.path("dosya.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct
    {
        QString typed;
        Kind kind;
        QString path;
    } cases[] = {
        {"", Kind::Empty, ""},
        {"  \t", Kind::Empty, ""},
        {"  " + test.root() + "/ ", Kind::Folder, test.root()},
        {QUrl::fromLocalFile(test.root()).toString(), Kind::Folder, test.root()},
        {test.path("yeni klasör/alt"), Kind::Missing, test.path("yeni klasör/alt")},
        {test.path("dosya.txt"), Kind::NotAFolder, test.path("dosya.txt")},
        {"Videolar/çıktı", Kind::NotAbsolute, "Videolar/çıktı"},
        {"~/Çıktı", Kind::Missing, QDir::homePath() + "/Çıktı"},
    };
    for (const auto &c : cases) {
        const OutputFolderPath read = ReadOutputFolderPath(c.typed);
        EXPECT_EQ(read.kind, c.kind) << c.typed.toStdString();
        EXPECT_EQ(read.path, c.path) << c.typed.toStdString();
    }
    EXPECT_EQ(MakeOutputFolder(test.path("a/b/c")), "");
    EXPECT_TRUE(QFileInfo(test.path("a/b/c")).isDir());
    const QString refused = MakeOutputFolder(test.path("dosya.txt/alt"));
    EXPECT_TRUE(refused.startsWith("Klasör oluşturulamadı: " + test.path("dosya.txt/alt") + "\n"))
        << refused.toStdString();
}

class OutputFolderField_ : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMsgDlgResponder([this](TMsgDlgType type, const QString &text) {
            messages << text;
            return type == mtConfirmation ? answer : int(mrYes);
        });
        form = std::make_unique<TMainForm>(test.workspace);
    }
    void TearDown() override { SetMsgDlgResponder({}); }

    // The user pastes the path with Ctrl+V (the key clicks of a test take no
    // Turkish letters) and presses Enter.
    void type(const QString &text)
    {
        form->edOutputFolder->clear();
        form->edOutputFolder->setFocus();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(form->edOutputFolder, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(form->edOutputFolder, Qt::Key_Return);
    }

    TestWorkspace test;
    std::unique_ptr<TMainForm> form;
    QStringList messages;
    int answer = mrYes;
};

TEST_F(OutputFolderField_, ATypedFolderIsTakenAndAMissingOneMadeOnRequest)
{
    EXPECT_FALSE(form->edOutputFolder->isReadOnly());
    EXPECT_FALSE(form->btnSelectFolder->isFlat());
    type(test.root() + "/");
    EXPECT_EQ(form->edOutputFolder->text(), test.root());
    EXPECT_TRUE(messages.isEmpty());

    answer = mrNo;
    type(test.path("yeni"));
    EXPECT_EQ(messages, QStringList{"\"" + test.path("yeni") + "\" klasörü yok. Oluşturulsun mu?"});
    EXPECT_FALSE(QFileInfo::exists(test.path("yeni")));

    messages.clear();
    answer = mrYes;
    type(test.path("yeni/çıktı"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(QFileInfo(test.path("yeni/çıktı")).isDir());
    EXPECT_EQ(form->edOutputFolder->text(), test.path("yeni/çıktı"));

    messages.clear();
    type("göreli/yol");
    EXPECT_EQ(messages, QStringList{"Çıkış klasörünün yolu \"/\" ile başlamalı: göreli/yol"});
    EXPECT_EQ(form->focusWidget(), form->edOutputFolder);
}

// A saved folder that has gone is shown as it is; passing through the field
// asks nothing (the render start does, when it needs the folder).
TEST_F(OutputFolderField_, PassingThroughTheFieldAsksNothing)
{
    form->show();
    form->edOutputFolder->setText(test.path("gone"));
    form->edOutputFolder->setFocus();
    QTest::keyClick(form->edOutputFolder, Qt::Key_Return);
    form->VideoList->setFocus();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_EQ(form->edOutputFolder->text(), test.path("gone"));
}

// "Başlat" takes the field as it stands, typed but not yet confirmed: a
// folder that is not there is asked about first, and "Hayır" runs nothing.
TEST_F(OutputFolderField_, StartAsksAboutATypedFolderThatIsNotThere)
{
    form->VideoList->Videos().Append(VideoEntry{test.path("in/a.mp4")});
    form->edOutputFolder->setText(test.path("henüz yok"));
    answer = mrNo;
    form->Render->actRenderExecute();
    EXPECT_EQ(messages, QStringList{"\"" + test.path("henüz yok") + "\" klasörü yok. Oluşturulsun mu?"});
    EXPECT_FALSE(QFileInfo::exists(test.path("henüz yok")));
}

// The reason why nothing opens, in every case: no folder yet (naming the
// button), a folder that is gone, no file manager (with the path to copy).
TEST_F(OutputFolderField_, OutputFolderCommandSaysWhyItCannotOpen)
{
    form->edOutputFolder->clear();
    form->actOpenOutputFolder->trigger();
    EXPECT_EQ(messages, QStringList{"Çıkış klasörü seçilmemiş: «Klasör Seç» ile bir klasör seçin ya da "
                                    "yolunu yazın."});

    messages.clear();
    form->edOutputFolder->setText(test.path("gone"));
    form->actOpenOutputFolder->trigger();
    EXPECT_EQ(messages, QStringList{"Çıkış klasörü bulunamadı: " + test.path("gone")});

    messages.clear();
    form->edOutputFolder->setText(test.root());
    form->OutputFolder->Opener->program = "false";
    form->actOpenOutputFolder->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 60000));
    EXPECT_EQ(messages, QStringList{FolderOpener::NoAnswerText(test.root())});
    EXPECT_TRUE(messages.first().endsWith("\n" + test.root()));

    messages.clear();
    form->OutputFolder->Opener->program = "true";
    form->actOpenOutputFolder->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->OutputFolder->Opener->IsOpening(); }, 60000));
    QTest::qWait(0);
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
