#pragma once

#include "updater/UpdateCheck.h"

#include <QWidget>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class UpdateDownloader;

namespace Updater {

// The updater's one window: the release notes of the offered build with
// "İndir" (download, verify, swap, restart) and "İptal".
class TMainForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMainForm(const UpdateOffer &AOffer, QWidget *parent = nullptr);

    QString FileName;
    QString DownloadLink;
    bool Failed = false; // an update was attempted and did not succeed

    QPlainTextEdit *VersionInfo;
    QWidget *Panel1;
    QProgressBar *ProgressBar1;
    QPushButton *Button1;
    QPushButton *Button2;
    UpdateDownloader *IdHTTP1;

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildPanel();
    void Button1Click();
    void Button2Click();
    void IdHTTP1WorkBegin(qint64 AWorkCountMax);
    void IdHTTP1Work(qint64 AWorkCount);
};

} // namespace Updater
