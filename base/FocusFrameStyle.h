#pragma once

#include <QProxyStyle>

// The program's style with a focus frame that can be seen on every button:
// Fusion draws none on tool buttons and flat buttons, and only a faint one
// elsewhere, so a keyboard user could not tell which button Space presses.
// The frame shows once the keyboard has moved the focus in the window.
class FocusFrameStyle : public QProxyStyle
{
public:
    explicit FocusFrameStyle(QStyle *base);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    void drawFocusFrame(const QStyleOption *option, QPainter *painter) const;
};
