/*
 * Builds a replacement key event that differs from the original only in its text, which becomes
 * the locale's decimal separator.
 */
#include "platform/ui/dbaware/DecimalKey.h"

#include "platform/db/Formats.h"

namespace ui {

std::unique_ptr<QKeyEvent> localDecimalKey(const QKeyEvent& key, db::TFieldType type)
{
    const bool decimalKey = (key.modifiers() & Qt::KeypadModifier)
        && (key.key() == Qt::Key_Period || key.key() == Qt::Key_Comma);
    const QString separator(db::decimalSeparator());
    // With "," as the separator, a keypad "." is replaced, while a keypad "," gives null.
    if (type != db::TFieldType::ftCurrency || !decimalKey || key.text().isEmpty() || key.text() == separator)
        return nullptr;
    return std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                                       key.nativeModifiers(), separator, key.isAutoRepeat(), key.count());
}

}
