#pragma once
#include <QChar>
#include <QWidget>

namespace ui {

// For a window's key preview: Enter (character 13) is swallowed and a Tab is sent to the
// window itself, so that the focus moves on as Tab moves it (Shift+Enter backwards), hidden
// controls skipped. The focused control sees neither key: a grid opens no cell editor.
void enterAsTab(QWidget* window, QChar& key, Qt::KeyboardModifiers modifiers);

}
