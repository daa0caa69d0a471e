#pragma once
#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QEventLoop;

namespace ui {

// A window of the program. It is created once and lives for the whole run: closing it, by a
// button calling close(), by its close box or by Alt+F4, only hides it, so its contents,
// focused control and position are there at the next showing.
//
// A plain top-level QWidget rather than a QDialog: a dialog closes itself on Esc and carries
// its own exec() and result; these windows end only by closing, all ways alike, and Esc means
// nothing to them unless a window says so.
class TForm : public QWidget {
    Q_OBJECT
public:
    enum class BorderStyle {
        Sizeable, // the usual title-bar buttons and a sizing border
        Dialog,   // fixed size, close box only
        None,     // no title bar, no system menu, no close box
    };
    enum class Position {
        Designed,       // at the designed position, at every showing
        ScreenCenter,   // centred on the screen at the first showing; later showings keep it
        MainFormCenter, // centred on the main window at the first showing; later ones keep it
    };

    explicit TForm(QWidget* parent = nullptr);

    void setBorderStyle(BorderStyle style);
    void setPosition(Position position);
    void setDesignedPosition(QPoint topLeft); // implies Position::Designed
    void setClientSize(int width, int height);

    // Shows the window modal to the whole program and returns when it closes. Every other
    // window takes no input meanwhile; afterwards the window that was active is again.
    void showModal();
    bool isShowingModal() const { return m_modalLoop != nullptr; }

    void setVisible(bool visible) override;

    // Key preview: every character typed anywhere in the window reaches formKeyPress() before
    // the control that has the focus; clearing the character there swallows it.
    void setKeyPreview(bool on);
    // The button that Enter presses wherever the focus is, unless the focused control claims
    // Enter for itself (a data grid does).
    void setDefaultButton(QAbstractButton* button);

    static QEvent::Type activateEventType();

signals:
    void closed();

protected:
    // Hooks for the windows built on this one; errors they raise reach the standard error box.
    virtual void formShow() {}     // at every showing, before the window becomes visible
    // When the keyboard focus enters the window while another window of the program had it,
    // one not modal (see FormActivation); the window's first focus always counts.
    virtual void formActivate() {}
    virtual void formClose() {}    // on every way of closing; an error keeps the window open
    virtual void formKeyPress(QChar& /*key*/, Qt::KeyboardModifiers /*modifiers*/) {}

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeForShowing();

    BorderStyle m_borderStyle = BorderStyle::Sizeable;
    Position m_position = Position::ScreenCenter;
    QPoint m_designedPosition;
    bool m_shownBefore = false;
    QEventLoop* m_modalLoop = nullptr;
    bool m_keyPreview = false;
    QPointer<QAbstractButton> m_defaultButton;
};

}
