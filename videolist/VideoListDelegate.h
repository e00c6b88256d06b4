#pragma once

#include <QStyledItemDelegate>

// Draws the video list's rows as the model gives them, and marks the name of
// a file ffprobe could not read with a warning sign: the model holds no
// pictures, only whether the file was readable.
class VideoListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Public, so that what a row shows can be checked without painting it.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
