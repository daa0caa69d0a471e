#include "platform/ui/Form.h"
#include "platform/ui/Guard.h"

#include "platform/ui/Application.h"
#include "platform/ui/FocusReturn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QPushButton>
#include <QShortcut>
#include <stdexcept>

namespace ui {

namespace {

// Puts back what modal showing changed, also when the window's show handler fails.
class ModalShowing {
public:
    explicit ModalShowing(QWidget* form) : m_form(form)
    {
        m_form->setWindowModality(Qt::ApplicationModal);
    }
    ~ModalShowing()
    {
        m_form->hide();
        m_form->setWindowModality(Qt::NonModal);
    }
    ModalShowing(const ModalShowing&) = delete;
    ModalShowing& operator=(const ModalShowing&) = delete;

private:
    FocusReturn m_focusReturn; // destroyed last: once the window is hidden
    QWidget* m_form;
};

void centreOn(QWidget* window, const QRect& area)
{
    // The platform knows the frame's size once the native window exists.
    window->winId();
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

}

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {}

void TForm::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    switch (style) {
    case BorderStyle::Sizeable:
        setWindowFlags(Qt::Window);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        break;
    case BorderStyle::Dialog:
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                       | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        setFixedSize(size());
        break;
    case BorderStyle::None:
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        break;
    }
}

void TForm::setPosition(Position position)
{
    m_position = position;
}

void TForm::setDesignedPosition(QPoint topLeft)
{
    m_position = Position::Designed;
    m_designedPosition = topLeft;
}

void TForm::setClientSize(int width, int height)
{
    if (m_borderStyle == BorderStyle::Dialog)
        setFixedSize(width, height);
    else
        resize(width, height);
}

void TForm::showModal()
{
    if (isVisible())
        throw std::logic_error("Uma janela já visível não pode ser mostrada como modal");
    ModalShowing showing(this);
    show();
    activateWindow();
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
}

void TForm::setVisible(bool visible)
{
    if (visible && isHidden()) {
        formShow();
        placeForShowing();
    }
    QWidget::setVisible(visible);
}

void TForm::setKeyPreview(bool on)
{
    if (on == m_keyPreview)
        return;
    m_keyPreview = on;
    on ? qApp->installEventFilter(this) : qApp->removeEventFilter(this);
}

// A key event climbs from the focused control to its parents; the preview sees it once, at the
// control it was meant for (the window itself when no control has the focus).
bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isActiveWindow())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (widget != target || widget->window() != this)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const bool enter = keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter;
    if (!enter && keyEvent->text().isEmpty())
        return false;
    QChar key = enter ? QChar(13) : keyEvent->text().front();
    guard([&] { formKeyPress(key, keyEvent->modifiers()); });
    return key.isNull();
}

// Qt asks the focused control first whether it wants the key for itself (the shortcut
// override), so a control that claims Enter keeps it.
void TForm::setDefaultButton(QAbstractButton* button)
{
    m_defaultButton = button;
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setDefault(true);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_defaultButton && m_defaultButton->isVisible() && m_defaultButton->isEnabled())
                m_defaultButton->animateClick();
        });
    }
}

QEvent::Type TForm::activateEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool TForm::event(QEvent* event)
{
    if (event->type() == activateEventType()) {
        guard([this] { formActivate(); });
        return true;
    }
    // A data grid claims Tab for its cells: Ctrl+Tab and Ctrl+Shift+Tab, which reach the window
    // unused, move the focus on out of it, so that every control can be reached by keys.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && key->modifiers().testFlag(Qt::ControlModifier)) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::event(event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (!guard([this] { formClose(); }))
        return; // an error keeps the window open
    event->accept();
    emit closed();
}

void TForm::hideEvent(QHideEvent* event)
{
    // A minimised window is hidden spontaneously and is still showing.
    if (!event->spontaneous() && m_modalLoop)
        m_modalLoop->exit();
    QWidget::hideEvent(event);
}

void TForm::placeForShowing()
{
    const bool first = !m_shownBefore;
    m_shownBefore = true;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    switch (m_position) {
    case Position::Designed:
        move(m_designedPosition);
        break;
    case Position::ScreenCenter:
        if (first)
            centreOn(this, screen);
        break;
    case Position::MainFormCenter:
        if (first) {
            const TForm* main = TApplication::mainForm();
            centreOn(this, main && main != this && main->isVisible() ? main->frameGeometry()
                                                                      : screen);
        }
        break;
    }
}

}
