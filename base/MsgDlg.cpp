#include "base/MsgDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
namespace Text {
const QString yes = QStringLiteral("Evet");
const QString no = QStringLiteral("Hayır");
const QString ok = QStringLiteral("Tamam");
QString title(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Uyarı");
    case mtError:
        return QStringLiteral("Hata");
    case mtInformation:
        return QStringLiteral("Bilgi");
    case mtConfirmation:
        return QStringLiteral("Onay");
    case mtCustom:
        break;
    }
    return {};
}
} // namespace Text

MsgDlgResponder &responder()
{
    static MsgDlgResponder instance;
    return instance;
}
} // namespace

TMsgForm::TMsgForm(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(427, 98);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 427, 98);

    MsgLabel = new QLabel(panel);
    MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    MsgLabel->setGeometry(16, 8, 393, 41);
    MsgLabel->setWordWrap(false);
    MsgLabel->setTextFormat(Qt::PlainText);
    MsgLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnYes = new QPushButton(Text::yes, panel);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setGeometry(253, 62, 75, 25);
    connect(btnYes, &QPushButton::clicked, this, [this] { done(mrYes); });

    btnNo = new QPushButton(Text::no, panel);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnNo->setGeometry(334, 62, 75, 25);
    connect(btnNo, &QPushButton::clicked, this, [this] { done(mrNo); });
    setTabOrder(btnYes, btnNo);

    CloseTimer = new QTimer(this);
    CloseTimer->setObjectName(QStringLiteral("CloseTimer"));
    connect(CloseTimer, &QTimer::timeout, this, &TMsgForm::CloseTimerTimer);
}

void TMsgForm::PrepareForm()
{
    MsgLabel->setText(MessageText);
    FitLines();
    if (MessageType != mtConfirmation) {
        btnNo->hide();
        btnYes->move(btnNo->pos());
        btnYes->setText(Text::ok);
        btnYes->setDefault(true);
    }
    AButtonCaption = btnYes->text();
    setWindowTitle(Text::title(MessageType));
    CloseTimer->setInterval(1000);
    if (CloseSeconds > 0) {
        CloseTimer->start();
        ShowCountdown();
    }
    btnYes->setFocus();
}

// A message of several lines (a path, then the reason on its own line) makes
// the dialog taller, and wider up to most of the screen, instead of being cut
// off at the label's edges; a line longer than that wraps at its blanks. A
// single line keeps the dialog's own size.
void TMsgForm::FitLines()
{
    if (!MessageText.contains(u'\n'))
        return;
    int widest = 0;
    for (const QString &line : MessageText.split(u'\n'))
        widest = qMax(widest, MsgLabel->fontMetrics().horizontalAdvance(line));
    const int frame = width() - MsgLabel->width();
    const QScreen *screen = this->screen();
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 - frame : widest;
    const int wider = qMax(0, qMin(widest + 1, room) - MsgLabel->width());
    MsgLabel->setWordWrap(true);
    const int labelWidth = MsgLabel->width() + wider;
    const int extra = qMax(0, MsgLabel->heightForWidth(labelWidth) - MsgLabel->height());
    MsgLabel->resize(labelWidth, MsgLabel->height() + extra);
    for (QPushButton *button : {btnYes, btnNo})
        button->move(button->x() + wider, button->y() + extra);
    setFixedSize(width() + wider, height() + extra);
    if (QWidget *panel = MsgLabel->parentWidget())
        panel->resize(width(), height());
}

void TMsgForm::ShowCountdown()
{
    btnYes->setText(AButtonCaption + QStringLiteral(" (%1)").arg(CloseSeconds));
}

void TMsgForm::CloseTimerTimer()
{
    --CloseSeconds;
    ShowCountdown();
    if (CloseSeconds <= 0) {
        CloseTimer->stop();
        btnYes->click();
    }
}

void TMsgForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Only a confirmation has a cancel button; elsewhere Escape does nothing.
        if (MessageType == mtConfirmation)
            done(mrNo);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMsgForm::reject()
{
    done(mrCancel);
}

int ShowMsgDlg(TMsgDlgType MessageType, const QString &MessageText, int CloseSeconds)
{
    if (responder())
        return responder()(MessageType, MessageText);
    TMsgForm form;
    form.MessageText = MessageText;
    form.MessageType = MessageType;
    form.CloseSeconds = CloseSeconds;
    form.PrepareForm();
    return form.exec();
}

void ShowMsgDlgNotice(TMsgDlgType MessageType, const QString &MessageText, QWidget *owner)
{
    if (responder()) {
        responder()(MessageType, MessageText);
        return;
    }
    auto *form = new TMsgForm(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->MessageText = MessageText;
    form->MessageType = MessageType;
    form->PrepareForm();
    form->show();
}

void SetMsgDlgResponder(MsgDlgResponder r)
{
    responder() = std::move(r);
}
