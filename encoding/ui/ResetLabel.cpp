/*
 * Lets the base label handle a double click, then emits doubleClicked with itself as argument.
 */
#include "encoding/ui/ResetLabel.h"

ResetLabel::ResetLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ResetLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked(this);
}
