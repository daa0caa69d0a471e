#pragma once
#include <QKeySequence>
#include <QString>

class QAbstractButton;

namespace ui {

// A key that presses a button wherever the focus is in the button's window, under the same rule
// as its Alt+letter: only while the button is shown and enabled. The key is named in the button's
// tool tip after `description` (the caption without its "&" when empty): "Manutenção Produtos (F6)".
void addButtonKey(QAbstractButton* button, const QKeySequence& key, const QString& description = QString());

// Names in the tool tip a key that the window manager turns into a press of the button (Alt+F4
// closes the window, as "Finaliza" does).
void showButtonKey(QAbstractButton* button, const QKeySequence& key, const QString& description = QString());

}
