#pragma once
#include <QLineEdit>
#include <functional>

namespace ui {

// A single-line edit of the window's own, bound to no data. Its whole text is selected when the
// focus comes to it other than by a click, so that typing replaces the text left from before.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    TEdit(QWidget* parent, const QString& objectName);

    // Letters typed or pasted appear in upper case; digits and other characters are unchanged.
    void setUpperCase(bool on);

    // Runs before the edit handles a key press; errors reach the error box and the key is
    // still handled.
    std::function<void(QKeyEvent& key)> OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

}
