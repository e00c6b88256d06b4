#pragma once

#include <QString>

// The program's version as shown in the window title: "major.minor.release".
QString GetVersionText();
