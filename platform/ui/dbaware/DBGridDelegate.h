#pragma once
#include <QStyledItemDelegate>

namespace ui {

class TDBGrid;

// Paints the grid's cells (the current one highlighted while the grid has the focus, a
// lookup cell with its drop-down button while it is current, an amount wider than its cell in
// a smaller size of the grid's font, since a cut amount reads as another) and makes their editors.
// Values never go back through the model: the grid writes them into the fields itself, so
// that a refused value is an error of a key press, shown by the error box.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TDBGridDelegate(TDBGrid* grid);

    // Where a current lookup cell draws its button.
    static QRect buttonRect(const QRect& cell);
    // The width a cell's text is drawn in, inside the style's margins.
    int textRoom(const QStyleOptionViewItem& option) const;
    // `option` (the view's, with the cell's rectangle) as the cell is painted.
    void prepare(QStyleOptionViewItem& option, const QModelIndex& index) const { initStyleOption(&option, index); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // The editor's keys and focus are the grid's to interpret, not the delegate's.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TDBGrid* m_grid;
};

}
