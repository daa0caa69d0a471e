#pragma once
#include <QString>
#include <QStringList>

// A telephone as the caller ID line gives it and as the clients' register holds it (typed
// freely: "3333-1111", "(11) 3333-1111", "+55 11 93333-1111") are compared by their digits.
namespace telefone {

QString digitsOf(const QString& text); // the decimal digits of the text, in their order

// The caller's digits match a stored telephone's digits when they are equal, or when one is
// the other's end and the shorter has at least `minimumDigits`: a number with country and area
// code against one stored without them, and the other way round. The engine answers it through
// the column below.
constexpr int minimumDigits = 8;

// The clients' register keeps each telephone's digits reversed in its column `Digitos`, kept by
// the engine itself, so that "ends with" is a prefix of that column: an index range.
QString reversed(const QString& digits);

// The schema's statements that add that column with its index and keep it right on every write
// of a client, whoever writes it.
QStringList digitsColumnSchema();

}
