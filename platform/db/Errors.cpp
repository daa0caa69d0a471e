#include "platform/db/Errors.h"

namespace db {

EDatabaseError::EDatabaseError(const QString& message) : std::runtime_error(message.toStdString()) {}

EDatabaseError::EDatabaseError(const QString& component, const QString& message)
    : std::runtime_error(QStringLiteral("%1: %2").arg(component, message).toStdString())
{
}

}
