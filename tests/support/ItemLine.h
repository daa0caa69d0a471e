#pragma once
#include "tests/support/Operator.h"

namespace vqtest {

// In the order window's item grid: the product whose description starts with `prefix`, chosen
// from the cell's list, then the quantity.
inline void line(const QString& prefix, const QString& quantity)
{
    key(Qt::Key_Down, Qt::AltModifier);
    type(prefix);
    key(Qt::Key_Return);
    key(Qt::Key_Tab);
    type(quantity);
    key(Qt::Key_Return);
}

}
