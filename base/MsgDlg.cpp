#include "base/MsgDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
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

// The dialog's own layout, which a longer text makes larger.
const QSize dialogSize(427, 98);
const QPoint labelPos(16, 8);
const QSize labelSize(393, 41);
const QPoint yesPos(253, 62);
const QPoint noPos(334, 62);
const QSize buttonSize(75, 25);
// A paragraph wraps at about this many characters.
constexpr int readableWidth = 90;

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
    setFixedSize(dialogSize);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(QRect(QPoint(0, 0), dialogSize));

    // The text scrolls only when it is taller than the screen has room for.
    MsgScroll = new QScrollArea(panel);
    MsgScroll->setObjectName(QStringLiteral("MsgScroll"));
    MsgScroll->setFrameShape(QFrame::NoFrame);
    MsgScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MsgScroll->setGeometry(QRect(labelPos, labelSize));
    MsgScroll->viewport()->setAutoFillBackground(false);
    MsgLabel = new QLabel;
    MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    MsgLabel->resize(labelSize);
    MsgScroll->setWidget(MsgLabel);
    MsgLabel->setWordWrap(true);
    MsgLabel->setTextFormat(Qt::PlainText);
    MsgLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A path or a reason in a message can be selected and copied.
    MsgLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    btnYes = new QPushButton(Text::yes, panel);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setGeometry(QRect(yesPos, buttonSize));
    connect(btnYes, &QPushButton::clicked, this, [this] { done(mrYes); });

    btnNo = new QPushButton(Text::no, panel);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnNo->setGeometry(QRect(noPos, buttonSize));
    connect(btnNo, &QPushButton::clicked, this, [this] { done(mrNo); });
    setTabOrder(btnYes, btnNo);

    CloseTimer = new QTimer(this);
    CloseTimer->setObjectName(QStringLiteral("CloseTimer"));
    connect(CloseTimer, &QTimer::timeout, this, &TMsgForm::CloseTimerTimer);
}

void TMsgForm::PrepareForm()
{
    MsgLabel->setText(MessageText);
    FitText();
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

// The dialog is as large as its text needs, never smaller than its own
// 427 x 98: a longer line widens it up to a width that still reads well (or
// up to the widest word, a path, which cannot be broken), never beyond most of
// the screen; every line the text wraps into makes it taller, up to most of
// the screen's height, beyond which the text scrolls. The buttons stay below
// the text at the right.
void TMsgForm::FitText()
{
    const QFontMetrics metrics = MsgLabel->fontMetrics();
    int widestLine = 0;
    int widestWord = 0;
    for (const QString &line : MessageText.split(u'\n')) {
        widestLine = qMax(widestLine, metrics.horizontalAdvance(line));
        for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
            widestWord = qMax(widestWord, metrics.horizontalAdvance(word));
    }
    const QSize frame = dialogSize - labelSize;
    const QScreen *screen = this->screen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 - frame
                              : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int bar = MsgScroll->verticalScrollBar()->sizeHint().width();
    const int most = qMax(labelSize.width(), room.width() - bar);
    const int readable = qMax(readableWidth * metrics.averageCharWidth(), widestWord + 1);
    const int labelWidth = qBound(labelSize.width(), qMin(widestLine + 1, readable), most);
    const int labelHeight = qMax(labelSize.height(), MsgLabel->heightForWidth(labelWidth));
    MsgLabel->resize(labelWidth, labelHeight);
    const bool scrolls = labelHeight > room.height();
    const QSize shown(labelWidth + (scrolls ? bar : 0),
                      scrolls ? qMax(labelSize.height(), room.height()) : labelHeight);
    MsgScroll->resize(shown);
    const QSize grown = shown - labelSize;
    btnYes->move(yesPos + QPoint(grown.width(), grown.height()));
    btnNo->move(noPos + QPoint(grown.width(), grown.height()));
    setFixedSize(dialogSize + grown);
    if (QWidget *panel = MsgScroll->parentWidget())
        panel->resize(size());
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
