#include "encoding/ui/ColumnFlow.h"

#include "encoding/ui/SettingsWidgets.h"

#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <algorithm>
#include <numeric>

namespace {
constexpr int margin = 8;
constexpr int spacing = 6;
constexpr int rowGap = 10;

// A column's height at a width: its grid may hold labels that wrap.
int ColumnHeight(const QWidget *column, int width)
{
    int height = std::max(column->sizeHint().height(), column->minimumSizeHint().height());
    if (const QLayout *layout = column->layout(); layout && layout->hasHeightForWidth())
        height = std::max(height, layout->totalHeightForWidth(width));
    return height;
}
} // namespace

ColumnFlow::ColumnFlow(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ColumnFlow::AddColumn(QWidget *column, int stretch)
{
    if (!m_columns.empty())
        m_separators.push_back(SettingsWidgets::ColumnSeparator(this));
    column->setParent(this);
    m_columns.push_back({column, stretch});
    updateGeometry();
}

int ColumnFlow::SeparatorWidth() const
{
    return m_separators.empty() ? 0 : 2 * spacing + m_separators.front()->sizeHint().width();
}

int ColumnFlow::LeastWidth(int perRow) const
{
    const std::vector<int> places = PlaceWidths(perRow, 0);
    return 2 * margin + std::accumulate(places.begin(), places.end(), 0) + (perRow - 1) * SeparatorWidth();
}

std::vector<int> ColumnFlow::PlaceWidths(int perRow, int width) const
{
    std::vector<int> places(perRow, 0);
    for (int index = 0; index < ColumnCount(); ++index)
        places[index % perRow] =
            std::max(places[index % perRow], m_columns[index].widget->minimumSizeHint().width());
    const int least =
        2 * margin + std::accumulate(places.begin(), places.end(), 0) + (perRow - 1) * SeparatorWidth();
    int stretches = 0;
    for (int place = 0; place < perRow && place < ColumnCount(); ++place)
        stretches += m_columns[place].stretch;
    const int extra = width - least;
    if (extra > 0 && stretches > 0) {
        int given = 0;
        for (int place = 0; place < perRow; ++place) {
            const int share = extra * m_columns[place].stretch / stretches;
            places[place] += share;
            given += share;
        }
        places[perRow - 1] += extra - given;
    }
    return places;
}

int ColumnFlow::PerRowFitting(int width) const
{
    int perRow = std::max(1, ColumnCount());
    while (perRow > 1 && LeastWidth(perRow) > width)
        --perRow;
    return perRow;
}

int ColumnFlow::HeightFor(int perRow, int width) const
{
    const std::vector<int> places = PlaceWidths(perRow, width);
    int height = 2 * margin;
    for (int first = 0; first < ColumnCount(); first += perRow) {
        int tallest = 0;
        for (int index = first; index < std::min(first + perRow, ColumnCount()); ++index)
            tallest = std::max(tallest, ColumnHeight(m_columns[index].widget, places[index - first]));
        height += tallest + (first > 0 ? rowGap : 0);
    }
    return height;
}

int ColumnFlow::heightForWidth(int width) const
{
    return HeightFor(PerRowFitting(width), width);
}

// What it would like: every column side by side at its preferred width.
QSize ColumnFlow::sizeHint() const
{
    int width = LeastWidth(std::max(1, ColumnCount()));
    for (const Column &column : m_columns)
        width += std::max(0, column.widget->sizeHint().width() - column.widget->minimumSizeHint().width());
    return {width, heightForWidth(width)};
}

// The width of one column, and the height of them all side by side: how much
// taller a narrower width makes it is heightForWidth's answer, which a scroll
// area asks for at its width. A least height of one column under another
// would make the area scroll even where the columns stand side by side.
QSize ColumnFlow::minimumSizeHint() const
{
    const int perRow = std::max(1, ColumnCount());
    return {LeastWidth(1), HeightFor(perRow, LeastWidth(perRow))};
}

// A column whose contents changed asks its parent to lay it out again.
bool ColumnFlow::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        Place();
        updateGeometry();
    }
    return QWidget::event(event);
}

void ColumnFlow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int perRow = m_placedPerRow;
    Place();
    // Taller or lower now: the scroll area around the page asks again.
    if (m_placedPerRow != perRow)
        updateGeometry();
}

// Column i goes to row i / perRow, place i % perRow, with a line between
// two places of a row.
void ColumnFlow::Place()
{
    const int perRow = PerRowFitting(width());
    m_placedPerRow = perRow;
    const std::vector<int> places = PlaceWidths(perRow, width());
    for (QFrame *line : m_separators)
        line->hide();
    int y = margin;
    for (int first = 0; first < ColumnCount(); first += perRow) {
        const int last = std::min(first + perRow, ColumnCount());
        int tallest = 0;
        for (int index = first; index < last; ++index)
            tallest = std::max(tallest, ColumnHeight(m_columns[index].widget, places[index - first]));
        int x = margin;
        for (int index = first; index < last; ++index) {
            m_columns[index].widget->setGeometry(x, y, places[index - first], tallest);
            x += places[index - first];
            if (index + 1 < last) {
                QFrame *line = m_separators[index];
                line->setGeometry(x + spacing, y, line->sizeHint().width(), tallest);
                line->show();
                x += SeparatorWidth();
            }
        }
        y += tallest + rowGap;
    }
}
