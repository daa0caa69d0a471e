#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWindow>

namespace ui {

class TForm;

// Decides when a window's activation handler runs: when the keyboard focus enters it while
// another window of the program had it, unless that other window was modal (a window shown
// modally, a message box). Switching to another program and back moves the focus to no window
// and back to the same one, which does not count; nor do popups (a calendar, a drop-down list),
// which only borrow the focus of the window they belong to. A form's first focus always counts,
// whatever came before it (an error box during the start sequence, say).
class FormActivation : public QObject {
    Q_OBJECT
public:
    FormActivation();

private:
    void focusWindowChanged(QWindow* window);

    QList<QPointer<TForm>> m_focusedForms;
    QPointer<QWindow> m_last;
    bool m_lastWasModal = false;
};

}
