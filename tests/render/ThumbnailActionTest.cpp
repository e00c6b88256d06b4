#include "TMainForm.h"
#include "TThumbnailForm.h"
#include "TestWorkspace.h"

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
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto *picker = qobject_cast<TThumbnailForm *>(QApplication::activeModalWidget())) {
            opened = picker->FileName;
            picker->Timer1->stop();
            picker->Button2->click();
        }
    });
    watcher.start(10);
    form.actThumbnail->setEnabled(true);
    form.actThumbnail->trigger();
    return opened;
}

TEST(ThumbnailAction, OpensThePickerForTheSelectedOrTheOnlyEntry)
{
    TestWorkspace area(false);
    const struct
    {
        QStringList entries;
        int selected;
        QString expected;
    } cases[] = {{{"/v/only.mp4"}, -1, "/v/only.mp4"},
                 {{"/v/a.mp4", "/v/b.mp4"}, 1, "/v/b.mp4"},
                 {{"/v/a.mp4", "/v/b.mp4"}, -1, ""},
                 {{}, -1, ""}};
    for (const auto &c : cases) {
        TMainForm form(area.workspace);
        for (const QString &path : c.entries) {
            VideoEntry entry;
            entry.Caption = path;
            form.VideoList->AppendEntry(entry);
        }
        if (c.selected >= 0)
            form.VideoList->SelectIndex(c.selected);
        EXPECT_EQ(pickerOpenedFor(form), c.expected) << c.entries.join(",").toStdString();
    }
}

} // namespace
