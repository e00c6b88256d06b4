#pragma once

#include <QWidget>
#include <vector>

class QFrame;

// Columns of controls side by side as long as the width holds them all, and
// wrapped into fewer columns, the later ones below, when it does not: a
// narrow or scaled screen gets a taller page to scroll down, never a column
// hidden behind a horizontal scroll bar. A sunken line stands between two
// columns of a row. The columns are placed by hand rather than by a layout,
// so that a layout around this widget asks it, not a grid, for its height
// at a width.
class ColumnFlow : public QWidget
{
public:
    explicit ColumnFlow(QWidget *parent = nullptr);

    // The column comes after those already added; stretch shares out the
    // width beyond what the columns of a row need.
    void AddColumn(QWidget *column, int stretch);
    // How many columns stand side by side at the present width.
    int ColumnsPerRow() const { return PerRowFitting(width()); }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Column
    {
        QWidget *widget;
        int stretch;
    };
    int ColumnCount() const { return int(m_columns.size()); }
    // The width of each place of a row of perRow columns: the widest least
    // width of the columns standing there, the rest of the width shared out
    // by the stretch of the first row's columns.
    std::vector<int> PlaceWidths(int perRow, int width) const;
    int HeightFor(int perRow, int width) const;
    int LeastWidth(int perRow) const;
    int PerRowFitting(int width) const;
    int SeparatorWidth() const;
    void Place();

    std::vector<Column> m_columns;
    std::vector<QFrame *> m_separators; // the one after each column but the last
    int m_placedPerRow = 0;
};
