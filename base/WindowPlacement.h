#pragma once

class QWidget;

// Moves a window to the middle of the free area of its screen (the primary
// screen while it has none yet), at its current size.
void CentreOnScreen(QWidget &window);
