/*
 * Fills a copy of the graph text with the output, video box and logo box sizes.
 */
#include "encoding/SizePlaceholders.h"

QString ReplaceSizePlaceholders(QString text, const RenderGeometry &geometry)
{
    text.replace(OutScalePlaceholder, geometry.outputSizeText);
    text.replace(VideoScalePlaceholder, geometry.videoBox.text());
    text.replace(LogoScalePlaceholder, geometry.logoBox.text());
    return text;
}
