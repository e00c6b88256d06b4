#pragma once

#include <QObject>
#include <QString>
#include <memory>

class ToolProcess;

// Opens a folder in the desktop's file manager through xdg-open and tells
// when nothing answered: the opener could not be started or gave up.
class FolderOpener : public QObject
{
    Q_OBJECT
public:
    explicit FolderOpener(QObject *parent = nullptr);
    // An opener still running is ended with the window that started it.
    ~FolderOpener() override;

    // The opener program; tests put their own in.
    QString program = QStringLiteral("xdg-open");

    void Open(const QString &folder);
    // The opener still runs.
    bool IsOpening() const;
    // What the user is told when no file manager answered: the folder's path,
    // to copy into one by hand.
    static QString NoAnswerText(const QString &folder);

signals:
    void NoAnswer(const QString &folder);

private:
    std::unique_ptr<ToolProcess> m_process;
};
