#pragma once

// Kalvesta speaks Turkish whatever the desktop's language, so Qt's own
// dialogs (file and folder pickers, their buttons) should too.
// Returns whether Qt's Turkish texts were found and installed.
bool InstallTurkishQtTexts();
