#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Modal results of the message dialog.
enum MsgDlgResult { mrYes = 6, mrNo = 7, mrCancel = 2 };

// The program's one message dialog: Turkish title and buttons, optional
// countdown after which it answers "Evet"/"Tamam" by itself.
class TMsgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMsgForm(QWidget *parent = nullptr);

    QString MessageText;
    TMsgDlgType MessageType = mtInformation;
    int CloseSeconds = 0;

    void PrepareForm();

    QScrollArea *MsgScroll; // holds MsgLabel
    QLabel *MsgLabel;
    QPushButton *btnYes;
    QPushButton *btnNo;
    QTimer *CloseTimer;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void CloseTimerTimer();
    void ShowCountdown();
    void FitText();
    QString AButtonCaption;
};

// Shows the dialog modally and returns 6 ("Evet"/"Tamam" or the countdown),
// 7 ("Hayır", or Escape in a confirmation) or 2 (closed by the title bar).
int ShowMsgDlg(TMsgDlgType MessageType, const QString &MessageText, int CloseSeconds = 0);

// Shows a notice over `owner` without waiting for it (the dialog frees
// itself when closed), for what the program says on its own, such as at
// start-up; it does not keep the program open once the owner has closed.
void ShowMsgDlgNotice(TMsgDlgType MessageType, const QString &MessageText, QWidget *owner);

// Who answers the message dialog when no person should: while set, the
// dialog is not shown and the responder's value is returned.
using MsgDlgResponder = std::function<int(TMsgDlgType, const QString &)>;
void SetMsgDlgResponder(MsgDlgResponder responder);
