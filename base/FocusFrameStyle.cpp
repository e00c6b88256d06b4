/*
 * Lets the base style draw each control, then lays a rounded frame over buttons, check boxes and
 * tool buttons that hold the keyboard focus.
 */
#include "base/FocusFrameStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int frameWidth = 2;
} // namespace

FocusFrameStyle::FocusFrameStyle(QStyle *base) : QProxyStyle(base) {}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    switch (element) {
    case CE_PushButton:
    case CE_CheckBox:
    case CE_RadioButton:
        drawFocusFrame(option, painter);
        break;
    default:
        break;
    }
}

void FocusFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                         QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ToolButton)
        drawFocusFrame(option, painter);
}

void FocusFrameStyle::drawFocusFrame(const QStyleOption *option, QPainter *painter) const
{
    const QStyle::State wanted = State_HasFocus | State_KeyboardFocusChange;
    // Both flags must be set; focus without the keyboard flag draws nothing.
    if ((option->state & wanted) != wanted)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The Active group keeps the frame's colour the same in an inactive window.
    QPen pen(option->palette.color(QPalette::Active, QPalette::Highlight), frameWidth);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half its width is taken off each side: a 100 x 30 control
    // gets a 98 x 28 path, and the stroke stays inside it.
    const qreal inset = frameWidth / 2.0;
    painter->drawRoundedRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset), 3, 3);
    painter->restore();
}
