#pragma once
#include "platform/db/Field.h"

#include <QLineEdit>

namespace ui {

class TDBGrid;

// Whether a character may be typed into a cell of a field of `type`: digits and signs for
// integers; digits, signs, the exponent letter and the locale's decimal and group separators
// for money (the field judges where a group separator stands); anything for the rest.
bool acceptsTyped(db::TFieldType type, QChar character);

// The editor of one cell. It holds the text being typed; the grid decides when it is written
// into the field (Enter, Tab, moving to another line) and when it is dropped (Esc). The keys
// that do that are handed to the grid before the edit sees them.
class TDBGridEditor : public QLineEdit {
public:
    TDBGridEditor(QWidget* parent, TDBGrid* grid, const db::TField& field);

    // The editor takes the field's text once, when it opens: news of the row while the operator
    // types must not overwrite what was typed.
    bool loaded() const { return m_loaded; }
    void load(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TDBGrid* m_grid;
    db::TFieldType m_type;
    qsizetype m_size; // of a text field
    bool m_loaded = false;
};

}
