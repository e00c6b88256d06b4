/*
 * Triggers the main form's thumbnail action for lists of different content and selection, and
 * checks which source the picker is opened for or which message comes instead. A short timer plays
 * the user: it finds the modal picker, notes its source and closes it, so that the blocked action
 * can return. Messages go to a recording responder, and a case passes only when both the path and
 * the messages match.
 */
#include "app/TMainForm.h"
#include "base/MsgDlg.h"
#include "render/TThumbnailForm.h"
#include "tests/support/TestWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Triggers "Küçük Resim" and closes whatever picker opens; returns the source
// it was opened for, empty when none opened.
QString pickerOpenedFor(TMainForm &form)
{
    QString opened;
    QTimer watcher;
    // The callback has to run inside the picker's modal event loop; code placed after trigger()
    // would wait for a picker nobody closes.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto *picker = qobject_cast<TThumbnailForm *>(QApplication::activeModalWidget())) {
            opened = picker->FileName;
            picker->tmrGrabDelay->stop();
            picker->btnExit->click();
        }
    });
    watcher.start(10);
    // A disabled QAction ignores trigger(), so it is enabled by hand, whatever the list holds.
    form.actThumbnail->setEnabled(true);
    form.actThumbnail->trigger();
    return opened;
}

TEST(ThumbnailAction, OpensThePickerForTheSelectedOrTheOnlyEntry)
{
    TestWorkspace area; // with its tools, so that start-up has nothing to report
    QStringList messages;
    SetMsgDlgResponder([&](TMsgDlgType, const QString &text) {
        messages << text;
        return int(mrYes);
    });
    const QString askForOne = QStringLiteral("Küçük resim için listeden bir videoya tıklayın.");
    const QString unreadable = QStringLiteral("Bu dosya okunamadı; küçük resmi alınamaz.");
    const struct
    {
        QStringList entries;
        int selected;
        QString expected;
        QStringList messages;
        bool readable = true;
    } cases[] = {{{"/v/only.mp4"}, -1, "/v/only.mp4", {}},
                 {{"/v/a.mp4", "/v/b.mp4"}, 1, "/v/b.mp4", {}},
                 {{"/v/a.mp4", "/v/b.mp4"}, -1, "", {askForOne}},
                 {{}, -1, "", {}},
                 {{"/v/broken.mp4"}, -1, "", {unreadable}, false}};
    for (const auto &c : cases) {
        // Cleared before the form is built, so a message at its start-up would also fail the case.
        messages.clear();
        TMainForm form(area.workspace);
        for (const QString &path : c.entries) {
            VideoEntry entry;
            entry.Caption = path;
            entry.readable = c.readable;
            form.VideoList->Videos().Append(entry);
        }
        if (c.selected >= 0)
            form.VideoList->Videos().Select(c.selected);
        EXPECT_EQ(pickerOpenedFor(form), c.expected) << c.entries.join(",").toStdString();
        EXPECT_EQ(messages, c.messages) << c.entries.join(",").toStdString();
    }
    // The responder refers to the local message list and must not outlive it.
    SetMsgDlgResponder({});
}

} // namespace
