#pragma once

#include <QString>

// The x:y expression of an overlay for an item of the position lists
// ("Koordinat", "Sol Üst" … "Sağ Alt"). For "Koordinat" the offsets are the
// position itself; for the nine anchored items they are added to the anchor,
// which keeps 10 pixels from the edges. Empty for an index outside the list.
QString OverlayPositionText(int index, int offsetX, int offsetY);
