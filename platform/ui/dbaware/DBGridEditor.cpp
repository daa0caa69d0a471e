#include "platform/ui/dbaware/DBGridEditor.h"
#include "platform/ui/Guard.h"

#include "platform/db/Formats.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/dbaware/DecimalKey.h"
#include "platform/ui/dbaware/TextSize.h"

#include <QApplication>
#include <QKeyEvent>
#include <QValidator>

namespace ui {

namespace {

// Refuses any text holding a character the field's type does not take; whether the text
// makes a valid value is the field's to say when it is written.
class TypedFilter : public QValidator {
public:
    TypedFilter(db::TFieldType type, QObject* parent) : QValidator(parent), m_type(type) {}

    State validate(QString& input, int&) const override
    {
        for (const QChar c : input)
            if (!acceptsTyped(m_type, c))
                return Invalid;
        return Acceptable;
    }

private:
    db::TFieldType m_type;
};

}

bool acceptsTyped(db::TFieldType type, QChar c)
{
    const bool sign = c == QLatin1Char('+') || c == QLatin1Char('-');
    switch (type) {
    case db::TFieldType::ftInteger:
        return c.isDigit() || sign;
    case db::TFieldType::ftCurrency:
        return c.isDigit() || sign || c == QLatin1Char('E') || c == QLatin1Char('e') || c == db::decimalSeparator()
            || c == db::groupSeparator();
    default:
        return true;
    }
}

TDBGridEditor::TDBGridEditor(QWidget* parent, TDBGrid* grid, const db::TField& field)
    : QLineEdit(parent), m_grid(grid), m_type(field.DataType()), m_size(field.Size)
{
    setFrame(false);
    if (field.DataType() == db::TFieldType::ftString)
        setValidator(new TextSizeLimit(field.Size, this));
    else
        setValidator(new TypedFilter(field.DataType(), this));
    if (field.DataType() == db::TFieldType::ftInteger || field.DataType() == db::TFieldType::ftCurrency)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter); // as the cell shows the number
    // A paste from the menu would change the text without the key that puts the line into
    // edit state.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TDBGridEditor::load(const QString& text)
{
    setText(text);
    selectAll(); // what is typed first replaces the whole value
    m_loaded = true;
}

bool TDBGridEditor::event(QEvent* event)
{
    bool result = true;
    guard([&] {
        result = [&]() -> bool {
            if (TDBGrid::takeClaimedKeys(event, [this](QKeyEvent* key) { keyPressEvent(key); }))
                return true;
            return QLineEdit::event(event);
        }();
    });
    return result;
}

void TDBGridEditor::keyPressEvent(QKeyEvent* event)
{
    guard([&] {
        if (m_grid->editorKey(*event))
            return;
        const QString before = text();
        const std::unique_ptr<QKeyEvent> decimal = localDecimalKey(*event, m_type);
        if (m_type == db::TFieldType::ftString && pasteWithinSize(*this, *event, m_size))
            event->accept();
        else if (decimal) {
            QLineEdit::keyPressEvent(decimal.get());
            event->setAccepted(decimal->isAccepted());
        } else
            QLineEdit::keyPressEvent(event);
        if (text() != before)
            m_grid->editorTyped();
    });
}

// Leaving the grid for another control writes what was typed, as moving within the grid
// does. A box or a popup taking the focus for a moment is not leaving.
void TDBGridEditor::focusOutEvent(QFocusEvent* event)
{
    guard([&] {
        QLineEdit::focusOutEvent(event);
        if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
            return;
        const QWidget* now = QApplication::focusWidget();
        if (now && (now == m_grid || m_grid->isAncestorOf(now)))
            return;
        m_grid->editorLeft();
    });
}

}
