#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/Guard.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Formats.h"
#include "platform/ui/dbaware/DecimalKey.h"
#include "platform/ui/dbaware/TextSize.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

namespace ui {

namespace {

// The characters a key may type; a paste is kept whole, for the field to judge when the text is
// written: "1x309" with its letter left out would be another amount.
QString allowedCharacters(db::TFieldType type)
{
    const QString signsAndDigits = QStringLiteral("+-0123456789");
    switch (type) {
    case db::TFieldType::ftInteger:
        return signsAndDigits;
    case db::TFieldType::ftCurrency:
        // Both cases of the exponent, as the grid's cells take them: a key dropped from "1e309"
        // would leave another amount.
        return signsAndDigits + QLatin1String("Ee") + db::decimalSeparator() + db::groupSeparator();
    default:
        return {};
    }
}

// Focus that moves within the window, as opposed to the window losing the keyboard to a
// message box, a popup or another program, after which the focus comes back to the edit: only
// the former leaves the edit, and the focus coming back does not enter it again.
bool movesToAnotherControl(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
        && reason != Qt::MenuBarFocusReason;
}

}

TDBEdit::TDBEdit(QWidget* parent, const QString& objectName)
    : QLineEdit(parent), m_link([this](const db::DataEvent& event) { dataEvent(event); })
{
    setObjectName(objectName);
    connect(this, &QLineEdit::textEdited, this, [this] { m_textEdited = true; });
}

void TDBEdit::setDataSource(db::TDataSource* source)
{
    m_link.setDataSource(source);
    fitToField();
    showField();
}

void TDBEdit::setDataField(const QString& fieldName)
{
    m_link.setFieldName(fieldName);
    fitToField();
    showField();
}

void TDBEdit::setColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

void TDBEdit::dataEvent(const db::DataEvent& event)
{
    // What was typed is part of the row being stored.
    if (event.kind == db::DataEventKind::UpdateRecord) {
        commit();
        return;
    }
    // The row our own Edit() begins or re-reads must not wipe the character that asked for it.
    if (!m_startingEdit && m_link.touchesField(event)) {
        if (event.kind == db::DataEventKind::ActiveChanged)
            fitToField();
        showField();
    }
}

void TDBEdit::fitToField()
{
    const db::TField* field = m_link.field();
    m_allowed = field ? allowedCharacters(field->DataType()) : QString();
    m_size = field && field->DataType() == db::TFieldType::ftString ? field->Size : -1;
    delete validator();
    if (m_size >= 0)
        setValidator(new TextSizeLimit(m_size, this));
    else
        setValidator(nullptr);
}

void TDBEdit::showField()
{
    const db::TField* field = m_link.field();
    m_fieldText = field ? field->Text() : QString();
    m_typing = false;
    setText(m_fieldText);
}

// Qt reports an edit by the operator (a key, a paste from the menu, a drop) from inside its
// own handling; the dataset is put into edit state after that handling, when an error may
// reach the error box without passing through Qt's text handling.
bool TDBEdit::event(QEvent* event)
{
    bool result = true;
    guard([&] {
        result = [&]() -> bool {
            const bool handled = QLineEdit::event(event);
            if (std::exchange(m_textEdited, false) && !m_typing && text() != m_fieldText)
                startTyping();
            return handled;
        }();
    });
    return result;
}

void TDBEdit::startTyping()
{
    db::TDataSet* dataSet = m_link.DataSet();
    if (!dataSet || !m_link.field())
        return;
    m_typing = true;
    try {
        const QScopedValueRollback starting(m_startingEdit, true);
        dataSet->Edit();
    } catch (...) {
        showField();
        throw;
    }
}

void TDBEdit::commit()
{
    db::TField* field = m_link.field();
    if (!m_typing || !field)
        return;
    field->setAsString(text());
    showField(); // the stored value's own text: "+7" reads "7"
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    guard([&] {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_typing) {
            showField();
            return;
        }
        if (m_size >= 0 && pasteWithinSize(*this, *event, m_size))
            return;
        const db::TField* field = m_link.field();
        const std::unique_ptr<QKeyEvent> decimal = field ? localDecimalKey(*event, field->DataType()) : nullptr;
        QKeyEvent* key = decimal ? decimal.get() : event;
        // A character the field cannot hold does nothing, not even replace the selected text.
        const QString typed = key->text();
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!m_allowed.isEmpty() && !command && !typed.isEmpty() && typed.front().isPrint()
            && std::any_of(typed.begin(), typed.end(), [this](QChar c) { return !m_allowed.contains(c); }))
            return;
        QLineEdit::keyPressEvent(key);
        event->setAccepted(key->isAccepted());
    });
}

// Tab writes the text before the focus moves, so that a refused text keeps the focus here
// without it ever leaving.
bool TDBEdit::focusNextPrevChild(bool next)
{
    bool result = true;
    guard([&] {
        result = [&]() -> bool {
            commit();
            return QLineEdit::focusNextPrevChild(next);
        }();
    });
    return result;
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    guard([&] {
        if (!std::exchange(m_entered, true) && OnEnter)
            OnEnter(this);
    });
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    guard([&] {
        QLineEdit::focusOutEvent(event);
        if (!movesToAnotherControl(event->reason()))
            return;
        m_entered = false;
        if (OnExit)
            OnExit(this);
        try {
            commit();
        } catch (...) {
            // The focus has already gone (a click elsewhere): bring it back before the error
            // box, so that the window gives it to this edit again when the box closes.
            setFocus(Qt::OtherFocusReason);
            throw;
        }
    });
}

void yellowWhileEdited(TDBEdit* edit)
{
    edit->OnEnter = [](TDBEdit* sender) { sender->setColor(Qt::yellow); };
    edit->OnExit = [](TDBEdit* sender) { sender->setColor(Qt::white); };
}

}
