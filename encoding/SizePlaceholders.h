#pragma once

#include "encoding/RenderGeometry.h"

#include <QString>

// The graph names its sizes through placeholders, filled in once the sizes of
// the whole command are known.
inline const QString OutScalePlaceholder = QStringLiteral("##out_scale##");
inline const QString VideoScalePlaceholder = QStringLiteral("##video_scale##");
inline const QString LogoScalePlaceholder = QStringLiteral("##logo_scale##");

// The output size, then the video box, then the logo box.
QString ReplaceSizePlaceholders(QString text, const RenderGeometry &geometry);
