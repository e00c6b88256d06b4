#pragma once

#include <QLabel>

// A label that resets its slider when double-clicked; the hand cursor tells
// the user it reacts.
class ResetLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ResetLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void doubleClicked(ResetLabel *label);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
