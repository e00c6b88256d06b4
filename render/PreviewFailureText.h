#pragma once

#include "render/PreviewPlayer.h"

#include <QString>
#include <QStringList>

// What the user is told of a failed preview: which program ended it, then
// why in one Turkish sentence from the same table as a render's reasons
// (when the failure is one users meet), then the program's own last lines.
QString PreviewFailureText(const PreviewFailure &failure, const QString &sourcePath);

// The texts it is made of, each "%1" unfilled.
QStringList PreviewFailureTexts();
