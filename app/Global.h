#pragma once
#include <QString>

// Tells the client register who opened it, and carries its answer back: "PRINCIPAL",
// "PEDIDOS", "CONFIRMOU" or "DESISTIU". Empty at start.
extern QString Chamada;
