/*
 * Ties keys to buttons through a QShortcut on the button's window and names the key in the tool
 * tip.
 */
#include "platform/ui/ButtonKeys.h"

#include <QAbstractButton>
#include <QShortcut>

namespace ui {

void showButtonKey(QAbstractButton* button, const QKeySequence& key, const QString& description)
{
    const QString what = description.isEmpty() ? QString(button->text()).remove(QLatin1Char('&')) : description;
    button->setToolTip(QStringLiteral("%1 (%2)").arg(what, key.toString(QKeySequence::NativeText)));
}

void addButtonKey(QAbstractButton* button, const QKeySequence& key, const QString& description)
{
    // The window is looked up now, so the button must already be in its final window; that window
    // owns the shortcut.
    auto* shortcut = new QShortcut(key, button->window());
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isVisible() && button->isEnabled())
            button->animateClick();
    });
    showButtonKey(button, key, description);
}

}
