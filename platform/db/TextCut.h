#pragma once
#include <QString>

namespace db {

// The longest start of `text` within `size` UTF-16 units (a text field's size) that ends between
// two characters as the reader sees them: an emoji's two halves, a letter and its accents stay
// together or go together.
QString cutToSize(const QString& text, qsizetype size);

}
