#pragma once
#include <QValidator>

class QKeyEvent;
class QLineEdit;

namespace ui {

// Holds the text of an edit of a text field within the field's size. A line edit's own maximum
// length keeps the first units of what is typed, which can be half an emoji or a letter without
// its accent; here a change that would pass the size is refused whole instead.
class TextSizeLimit : public QValidator {
public:
    TextSizeLimit(qsizetype size, QObject* parent) : QValidator(parent), m_size(size) {}
    State validate(QString& input, int& position) const override;

private:
    qsizetype m_size;
};

// A paste from the keyboard into such an edit takes the start of the clipboard's text that fits
// in the room left, cut between two characters. Returns whether the key was a paste.
bool pasteWithinSize(QLineEdit& edit, const QKeyEvent& key, qsizetype size);

}
