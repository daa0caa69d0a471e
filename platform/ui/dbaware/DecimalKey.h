#pragma once
#include "platform/db/Field.h"

#include <QKeyEvent>
#include <memory>

namespace ui {

// The numeric keypad's decimal key in a money field types the locale's decimal separator,
// whatever the keyboard layout writes for it ("." on most layouts, where pt_BR writes ","), so
// that a price typed on the keypad never reads as a whole number with a group separator.
// Returns the key to handle in its place, or null when the key stays as it came.
std::unique_ptr<QKeyEvent> localDecimalKey(const QKeyEvent& key, db::TFieldType type);

}
