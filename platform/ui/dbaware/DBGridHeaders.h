#pragma once
#include <QHeaderView>

namespace ui {

class TDBGrid;
class TDBGridModel;

// The column titles: each in its column's title colour (else the grid's fixed colour) and in
// the title font. They resize and move by dragging; they do not sort.
class TDBGridTitles : public QHeaderView {
public:
    TDBGridTitles(TDBGrid* grid, const TDBGridModel* model);

    static constexpr int textMargin = 3; // blank each side of a title's text

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TDBGrid* m_grid;
    const TDBGridModel* m_model;
};

// The narrow fixed column at the left that marks the current row: a triangle while browsing,
// an I-beam while the row is edited, an asterisk on a row being inserted.
class TDBGridIndicator : public QHeaderView {
public:
    TDBGridIndicator(TDBGrid* grid, const TDBGridModel* model);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TDBGrid* m_grid;
    const TDBGridModel* m_model;
};

}
