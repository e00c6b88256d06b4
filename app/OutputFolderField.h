#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class FolderOpener;
class QLineEdit;

// The main window's output folder field: a path typed or pasted into it is
// checked when the user is done with it (Enter, leaving the field, "Başlat"),
// and a folder that is not there yet is made after a question. "Çıktı
// Klasörü" opens it in the file manager or says why it cannot.
class OutputFolderField : public QObject
{
    Q_OBJECT
public:
    explicit OutputFolderField(QLineEdit *edit, QObject *parent = nullptr);

    // The field's folder is one to write into: true when it exists (made
    // now, if the user wants it) or the field is empty; otherwise the reason
    // has been told and the field has the focus.
    bool Accept();
    // "Çıktı Klasörü".
    void Open();

    FolderOpener *Opener;

    static QStringList MessageTexts();

private:
    bool Refuse(const QString &text);

    QLineEdit *m_edit;
    bool m_asking = false;
    bool m_edited = false; // typed into since it was last checked
};
