#pragma once
#include <QPointer>
#include <QWidget>

namespace ui {

// Gives the focus back, when a modal window closes, to the window that had it when the modal
// window opened, as a desktop's window manager does; some platforms leave it nowhere. A modal
// window opened just after another closed finds the platform still on its way to activating
// the window handed back to, and takes that one as the window to return to.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> m_window;
};

}
