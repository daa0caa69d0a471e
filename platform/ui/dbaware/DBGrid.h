#pragma once
#include <functional>
#include "platform/ui/dbaware/DBGridModel.h"

#include <QPointer>
#include <QTableView>

namespace ui {

class TDBGridEditor;
class TDBGridLookupList;

// The data grid: the rows of a data source's dataset, one column per field chosen, with a
// fixed indicator column marking the current row. The grid's current row and the dataset's
// are one: moving in the grid moves the dataset (settling the row being edited first), and
// moving the dataset moves the grid's mark into view.
//
// Editing follows the dataset's rules: typing puts the current line into edit state (or
// begins the first line of an empty dataset), Insert and Down past the last line begin new
// lines, leaving a line stores it (or drops it when nothing was typed), Esc restores the cell
// and then the line, Ctrl+Delete deletes the line after asking. While it has the focus the
// grid claims Tab, Enter, the arrows and characters, so the window's keys do not take them.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    using TColumn = TDBGridColumn;

    TDBGrid(QWidget* parent, const QString& objectName);

    void setDataSource(db::TDataSource* source);
    db::TDataSource* DataSource() const;

    TColumn& addColumn(const QString& fieldName, const QString& title, int width = -1, QColor color = {},
                       QColor titleColor = {});
    void setTitleFont(const QFont& font); // cells use the widget's font
    void setFixedColor(const QColor& color); // the indicator column and title cells
    QColor fixedColor() const;
    void setReadOnly(bool readOnly);
    // The last column takes the width the others leave, narrower or wider than its own, so
    // that the columns fit the grid whether or not its vertical scroll bar shows.
    void setLastColumnFills(bool fills);

    TDBGridModel* gridModel() const { return m_model; }
    // A cell's text as it is painted: its font (an amount wider than its cell in a smaller
    // size, drawn whole) and the width the text has.
    struct CellText {
        QString text;
        QFont font;
        int room = 0;
    };
    CellText cellText(const QModelIndex& index) const;
    // Keys the grid takes for itself while it or its cell editor has the focus.
    static bool claims(const QKeyEvent& key);
    // Takes the keys the grid claims before Qt's own handling of `event` can: the shortcut
    // check, and Tab, which would otherwise move the focus on before any key handler sees it.
    // Tab goes to `onKey`. Returns whether the event was taken.
    static bool takeClaimedKeys(QEvent* event, const std::function<void(QKeyEvent*)>& onKey);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TDBGridDelegate;
    friend class TDBGridEditor;
    friend class TDBGridLookupList;

    db::TDataSet* dataSet() const { return m_model->dataSet(); }
    int currentRow() const { return m_model->currentRow(); }
    void follow();
    void applyFontSizes();
    void applyDefaultWidth(int column);
    void applyDefaultWidths();
    void fitLastColumn();

    // Moving (DBGridKeys.cpp).
    void goTo(int row, int column);
    void moveDown();
    void fetchPage();
    void moveColumn(int step);
    void tab(bool forward);
    int nextTabStop(int visual, bool forward) const; // a visual column index, -1 none
    bool isTabStop(int column) const;
    void appendLine(int column);
    // Editing (DBGridKeys.cpp).
    bool runKey(QKeyEvent& key);
    void typeCharacter(QKeyEvent& key);
    bool openEditor();
    bool editorOpen() const;
    void writeEditor();
    void dropEditor();
    void enter();
    void escape();
    void insertLine();
    void deleteLine();
    void openLookupList();
    bool isLookupCell(const QModelIndex& index) const;
    // From the cell editor and the lookup list.
    void editorCreated(TDBGridEditor* editor, int column);
    bool editorKey(QKeyEvent& key);
    void editorTyped();
    void editorLeft();
    void lookupChosen(const QVariant& key);

    TDBGridModel* m_model;
    TDBGridLookupList* m_lookupList;
    QPointer<TDBGridEditor> m_editor;
    int m_editorColumn = -1;
    int m_column = 0; // the column the operator is in, kept while the dataset moves
    QColor m_fixedColor;
    std::vector<bool> m_defaultWidth; // per column: sized from its field, not by a given width
    bool m_lastColumnFills = false;
};

}
