#pragma once

#include <QStyledItemDelegate>

// Draws a row of the render window: under the source's name (elided in the
// middle, whole in the tooltip) what becomes of its output, and in "İşlem" a
// bar of the job's progress in its state's colour with the percentage or
// the state's word on it.
class RenderRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit RenderRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The least width of the bar, in characters of the list's font.
    static constexpr int barCharacters = 12;

private:
    QString paintCell(QPainter *painter, QStyleOptionViewItem &item, const QModelIndex &index) const;
    void paintFile(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintBar(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
