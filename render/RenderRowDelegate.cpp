/*
 * Paints the rows of the render job list: the file column shows the source name above a dimmed
 * note, the progress column a bar, and other columns keep Qt's stock look. paint() picks the
 * routine by column, and both custom routines first have paintCell() draw the empty cell, then put
 * their own content on top. What they show is read from the index at paint time through the
 * model's roles. sizeHint() reserves the height of the two text lines that paintFile() fills.
 */
#include "render/RenderRowDelegate.h"

#include "render/RenderJobModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

namespace {
constexpr int cellMargin = 3;
constexpr int barInset = 2;

QStyle *StyleOf(const QStyleOptionViewItem &option)
{
    // A widget can carry a style of its own; an option without a widget falls back to the
    // application's.
    return option.widget ? option.widget->style() : QApplication::style();
}
} // namespace

RenderRowDelegate::RenderRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize RenderRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics &metrics = option.fontMetrics;
    // Every row has room for the second line, so the rows are of one height.
    size.setHeight(qMax(size.height(), 2 * metrics.lineSpacing() + 2 * cellMargin));
    if (index.column() == RenderJobModel::colProgress)
        size.setWidth(qMax(size.width(), barCharacters * metrics.averageCharWidth()));
    return size;
}

void RenderRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    if (index.column() == RenderJobModel::colFile)
        paintFile(painter, option, index);
    else if (index.column() == RenderJobModel::colProgress)
        paintBar(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

// Draws the cell without its text (background, selection, focus) and
// returns the text, which the caller draws its own way.
QString RenderRowDelegate::paintCell(QPainter *painter, QStyleOptionViewItem &item,
                                     const QModelIndex &index) const
{
    // Fills item in place from the model, so the text exists only after this call; callers go on
    // using the filled rect, palette and state.
    initStyleOption(&item, index);
    const QString text = item.text;
    // Left in, the text would be drawn by the style as well, underneath what the caller draws.
    item.text.clear();
    StyleOf(item)->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    return text;
}

void RenderRowDelegate::paintFile(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    const QString source = paintCell(painter, item, index);
    const QRect text = item.rect.adjusted(cellMargin, cellMargin, -cellMargin, -cellMargin);
    const QFontMetrics &metrics = item.fontMetrics;
    const bool selected = item.state & QStyle::State_Selected;
    const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
    // The painter is shared with the cells drawn after this one, so the pen changes must not
    // outlast the call.
    painter->save();
    painter->setPen(item.palette.color(role));
    const QRect first(text.left(), text.top(), text.width(), metrics.lineSpacing());
    painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(source, Qt::ElideMiddle, first.width()));
    const QString note = index.data(RenderJobModel::OutputNoteRole).toString();
    QColor dim = item.palette.color(role);
    // Fading the row's own text colour keeps the note readable on selected rows too.
    dim.setAlphaF(0.7f);
    painter->setPen(dim);
    // With a line spacing of 16 the row is at least 2 * 16 + 2 * 3 = 38 high: the lines start at 3
    // and 19, leaving 3 below.
    const QRect second = first.translated(0, metrics.lineSpacing());
    painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(note, Qt::ElideMiddle, second.width()));
    painter->restore();
}

void RenderRowDelegate::paintBar(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    const QString text = paintCell(painter, item, index);
    // A job still waiting has no bar yet.
    if (text.isEmpty())
        return;
    QStyleOptionProgressBar bar;
    bar.initFrom(item.widget);
    // initFrom() has just set the rect, state and palette of the whole widget, so the cell's own
    // values must come after it.
    bar.rect = item.rect.adjusted(barInset, cellMargin + barInset, -barInset, -cellMargin - barInset);
    bar.minimum = 0;
    bar.maximum = 100;
    // A job that ran to its end fills its bar, in the colour of how it ended.
    const auto state = static_cast<RenderRow::State>(index.data(RenderJobModel::StateRole).toInt());
    const int percent = index.data(RenderJobModel::PercentRole).toInt();
    // Only the bar is clamped: 125 draws as 100, while the text stays as the model gave it.
    bar.progress = RenderJobModel::Look(state).finished ? 100 : qBound(0, percent, 100);
    bar.text = text;
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    bar.state |= QStyle::State_Horizontal;
    bar.palette.setColor(QPalette::Highlight, QColor(index.data(RenderJobModel::BarColourRole).toString()));
    bar.palette.setColor(QPalette::HighlightedText, Qt::white);
    StyleOf(item)->drawControl(QStyle::CE_ProgressBar, &bar, painter, item.widget);
}
