#pragma once
#include "platform/ui/dbaware/DBFieldLink.h"

#include <QColor>
#include <QLineEdit>
#include <functional>

namespace ui {

// A single-line edit bound to a field of the current row. It shows the field's edit text and
// follows the row while the operator is not typing; the first real change of the text puts
// the dataset into edit state (insert state on an empty table). Only characters the field's
// type can hold are taken: for integers the signs and digits, for money also "E" and the
// decimal and group separators; pasted text is filtered the same way. A text field's edit
// takes no more than the field's size, never half a character.
//
// The typed text is written into the field when the focus moves to another control of the
// window, and by commit(). The dataset tells its controls nothing before it stores a row, so
// a window that stores the row while an edit may still hold typed text (a speed button takes
// no focus) calls commit() on that edit first. A text the field refuses raises the field's
// error; the field keeps its value and the focus stays in the edit. Esc while typing brings
// back the field's text. A new row, new data or an assignment to the field made elsewhere
// replaces what was typed.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    TDBEdit(QWidget* parent, const QString& objectName);

    void setDataSource(db::TDataSource* source);
    db::TDataSource* dataSource() const { return m_link.DataSource(); }
    void setDataField(const QString& fieldName);
    QString dataField() const { return m_link.fieldName(); }

    void commit(); // writes the typed text, if any, into the field

    // The window's handlers for the focus entering and leaving the edit; a message box or
    // another window taking the keyboard for a while neither leaves nor enters it. Errors
    // reach the error box.
    std::function<void(TDBEdit* sender)> OnEnter;
    std::function<void(TDBEdit* sender)> OnExit;
    void setColor(const QColor& color); // the background behind the text

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void dataEvent(const db::DataEvent& event);
    void showField();
    void fitToField();
    void startTyping();

    DBFieldLink m_link;
    QString m_allowed; // the characters the field's type can hold; empty for any
    qsizetype m_size = -1; // a text field's size; -1 for other fields
    QString m_fieldText;  // the text last shown from the field
    bool m_typing = false;
    bool m_textEdited = false; // the operator changed the text during the current event
    bool m_startingEdit = false;
    bool m_entered = false; // the edit is the window's focused control
};

// The registers' look: the edit turns yellow while the focus is in it, white again after.
void yellowWhileEdited(TDBEdit* edit);

}
