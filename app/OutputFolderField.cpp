/*
 * Checks the path in a line edit and opens the folder it names, reading the text afresh through
 * ReadOutputFolderPath each time. Typing sets m_edited, and the end of editing then runs Accept,
 * which tidies the text, asks before a missing folder is made and sends failures through Refuse.
 * Open goes by the same reading but makes no folder and leaves the text as it is.
 */
#include "app/OutputFolderField.h"

#include "app/OutputFolderPath.h"
#include "base/MsgDlg.h"
#include "render/FolderOpener.h"
#include "render/RenderStart.h"

#include <QLineEdit>
#include <QScopedValueRollback>

namespace {
namespace Caption {
const QString placeholder = QStringLiteral("Klasörün yolunu yazın ya da «Klasör Seç» ile seçin");
const QString notAbsolute = QStringLiteral("Çıkış klasörünün yolu \"/\" ile başlamalı: %1");
const QString notAFolder = QStringLiteral("Bu bir klasör değil: %1");
const QString makeIt = QStringLiteral("\"%1\" klasörü yok. Oluşturulsun mu?");
const QString gone = QStringLiteral("Çıkış klasörü bulunamadı: %1");
} // namespace Caption
} // namespace

OutputFolderField::OutputFolderField(QLineEdit *edit, QObject *parent)
    : QObject(parent), Opener(new FolderOpener(this)), m_edit(edit)
{
    m_edit->setPlaceholderText(Caption::placeholder);
    // Only what the user typed or pasted is checked when the field is left;
    // passing through it with Tab asks nothing.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    // setText does not emit textEdited, so a path put in by code is not checked here.
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        if (m_edited)
            Accept();
    });
    // Told after the opener's own signal has been handled.
    connect(Opener, &FolderOpener::NoAnswer, this, [this](const QString &folder) {
        QMetaObject::invokeMethod(
            this, [folder] { ShowMsgDlg(mtError, FolderOpener::NoAnswerText(folder), 0); },
            Qt::QueuedConnection);
    });
}

// The result is false in every case, so Accept can return the refusal directly.
bool OutputFolderField::Refuse(const QString &text)
{
    ShowMsgDlg(mtError, text, 0);
    m_edit->setFocus();
    return false;
}

bool OutputFolderField::Accept()
{
    // The question takes the focus from the field, which ends its editing again.
    if (m_asking)
        return false;
    const QScopedValueRollback asking(m_asking, true);
    // Cleared before a dialog can open: after a refusal, leaving the field again asks nothing
    // until the text is edited.
    m_edited = false;
    const OutputFolderPath typed = ReadOutputFolderPath(m_edit->text());
    if (typed.kind != OutputFolderPath::Kind::Empty && typed.path != m_edit->text())
        m_edit->setText(typed.path);
    switch (typed.kind) {
    case OutputFolderPath::Kind::Empty:
    case OutputFolderPath::Kind::Folder:
        return true;
    case OutputFolderPath::Kind::NotAbsolute:
        return Refuse(Caption::notAbsolute.arg(typed.path));
    case OutputFolderPath::Kind::NotAFolder:
        return Refuse(Caption::notAFolder.arg(typed.path));
    case OutputFolderPath::Kind::Missing:
        break;
    }
    if (ShowMsgDlg(mtConfirmation, Caption::makeIt.arg(typed.path), 0) == mrNo) {
        m_edit->setFocus();
        return false;
    }
    const QString problem = MakeOutputFolder(typed.path);
    return problem.isEmpty() || Refuse(problem);
}

void OutputFolderField::Open()
{
    const OutputFolderPath typed = ReadOutputFolderPath(m_edit->text());
    const QString &folder = typed.path;
    if (folder.isEmpty()) {
        Refuse(RenderStart::NoOutputFolderText());
        return;
    }
    // A missing folder, a file and a relative path all get the same message here.
    if (typed.kind != OutputFolderPath::Kind::Folder) {
        Refuse(Caption::gone.arg(folder));
        return;
    }
    Opener->Open(folder);
}

QStringList OutputFolderField::MessageTexts()
{
    // NoAnswerText gets a literal %1 for the folder, so its entry is a pattern like the captions
    // beside it.
    return {Caption::notAbsolute, Caption::notAFolder, Caption::makeIt, Caption::gone,
            FolderOpener::NoAnswerText(QStringLiteral("%1"))};
}
