/*
 * Puts a warning icon on name cells whose ReadableRole is false, on top of what the base class
 * filled in.
 */
#include "videolist/VideoListDelegate.h"

#include "videolist/VideoListModel.h"

#include <QApplication>
#include <QStyle>

void VideoListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != VideoListModel::colName || index.data(VideoListModel::ReadableRole).toBool())
        return;
    // An option without a widget falls back to the application's style.
    const QStyle *style = option->widget ? option->widget->style() : QApplication::style();
    option->icon = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, option->widget);
    // The model gives no decoration, so the flag must be set for the icon to be drawn.
    option->features |= QStyleOptionViewItem::HasDecoration;
    const int side = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, option->widget);
    option->decorationSize = QSize(side, side);
}
