#include "base/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window larger than the screen keeps its title bar reachable.
    const QRect room = screen->availableGeometry();
    const QPoint centred = room.center() - window.rect().center();
    window.move(qMax(room.left(), centred.x()), qMax(room.top(), centred.y()));
}
