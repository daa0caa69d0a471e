#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// The layer's own checks: the text reads "<component name>: <message>".
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& message);
    EDatabaseError(const QString& component, const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Failures reported by the storage engine, carrying the engine's own text.
class EDBEngineError : public EDatabaseError {
public:
    explicit EDBEngineError(const QString& engineText) : EDatabaseError(engineText) {}
};

// Another program holding the lock past the wait is a matter of trying again, which the
// operator must be told in words of the shop; the engine's own text follows.
inline QString lockedText(const QString& engineText)
{
    return QStringLiteral("Outro terminal está usando o banco de dados; tente novamente em instantes: %1").arg(engineText);
}

// Another program holds the row: the operation waited for it as long as the alias allows.
class ERowLocked : public EDBEngineError {
public:
    using EDBEngineError::EDBEngineError;
};

// The connection to the database server broke; the next operation connects again.
class EConnectionLost : public EDBEngineError {
public:
    using EDBEngineError::EDBEngineError;
};

// The alias names no database this program may open (a missing alias file or folder, a file
// that is not this program's database, a new file the operator did not want): trying again in
// the same run cannot help.
class EAliasError : public EDBEngineError {
public:
    using EDBEngineError::EDBEngineError;
};

}
