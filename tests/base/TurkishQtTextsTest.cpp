/*
 * Checks that the words Qt itself puts into dialogs come out in Turkish. One test looks a single
 * caption up through the translator; the other shows real file dialogs, gathers their words with
 * VisibleTexts and compares them with a set of English ones. Both install the texts first, because
 * a dialog built earlier would already have taken its captions in English.
 */
#include "base/TurkishQtTexts.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// What a user reads in a dialog: captions, tooltips, list entries, column
// headers and the cells of every view.
QStringList VisibleTexts(QWidget *dialog)
{
    // The title is added on its own, since findChildren returns the widgets below the dialog and
    // not the dialog itself.
    QStringList texts{dialog->windowTitle()};
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        texts << widget->toolTip();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int item = 0; item < combo->count(); ++item)
                texts << combo->itemText(item);
        }
        // A view without a model is passed over, because headers and cells are read from the
        // model.
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            // The file system model is a tree, so rows are counted below the view's root index,
            // the folder being shown. An invalid index would read the top of the file system
            // instead.
            const QModelIndex root = view->rootIndex();
            for (int column = 0; column < model->columnCount(root); ++column)
                texts << model->headerData(column, Qt::Horizontal).toString();
            for (int row = 0; row < model->rowCount(root); ++row) {
                for (int column = 0; column < model->columnCount(root); ++column)
                    texts << model->index(row, column, root).data().toString();
            }
        }
    }
    // Widgets without a tooltip or caption added empty strings. An empty QString equals a null
    // one, so this removes both.
    texts.removeAll(QString());
    return texts;
}

} // namespace

TEST(TurkishQtTexts, QtsOwnDialogButtonsSpeakTurkish)
{
    ASSERT_TRUE(InstallTurkishQtTexts());
    // translate() hands back the source text when it finds no translation, so a missing entry
    // would show here as "Cancel".
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("İptal"));
}

// Qt's file and folder dialogs as the program opens them, over a folder
// with a sub-folder: none of Qt's English words remains where Turkish ones
// exist, the folders' type "Folder" included, which Qt's own Turkish texts
// lack.
TEST(TurkishQtTexts, FileAndFolderDialogsLeaveNoEnglishWords)
{
    ASSERT_TRUE(InstallTurkishQtTexts());
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("Videolar"));
    // Entries are compared with whole texts, so a path or a longer sentence that merely contains
    // "Files" does not count.
    const QSet<QString> english = {
        "Folder",
        "File Folder",
        "Look in:",
        "File name:",
        "Files of type:",
        "Name",
        "Size",
        "Type",
        "Kind",
        "Date Modified",
        "Open",
        "Cancel",
        "Choose",
        "Save",
        "Back",
        "Forward",
        "Parent Directory",
        "Create New Folder",
        "List View",
        "Detail View",
        "Computer",
        "Directory:",
        "&Open",
        "&Choose",
        "Drive",
        "Directories",
        "Files",
        "Show hidden files",
    };
    for (const QFileDialog::FileMode mode : {QFileDialog::ExistingFiles, QFileDialog::Directory}) {
        QFileDialog dialog(nullptr, QString(), folder.path(), "Video Dosyaları (*.mp4)");
        // A native dialog has no Qt child widgets for VisibleTexts to read.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(mode);
        // The detail view has the column headers and the type column, where the word for a folder
        // appears.
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        // The file system model fills its rows in the background.
        const auto listed = [&] { return VisibleTexts(&dialog).contains("Videolar"); };
        // Waits up to a minute for the sub-folder's row. Without it the loop below could pass
        // before any folder's type was there to read.
        ASSERT_TRUE(QTest::qWaitFor(listed, 60000));
        for (const QString &text : VisibleTexts(&dialog)) {
            // The mnemonic mark can stand anywhere in a caption: "C&ancel" matches "Cancel" only
            // once the mark is gone.
            QString plain = text;
            plain.remove(u'&');
            EXPECT_FALSE(english.contains(text) || english.contains(plain))
                << "mode " << int(mode) << ": " << text.toStdString();
        }
        dialog.hide();
    }
}
