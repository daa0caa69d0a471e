#pragma once
#include "closing/Csv.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

// The orders of a period, their lines and the clients they name, as three CSV files in a
// folder: pedidos.csv, itens.csv and clientes.csv, UTF-8 with a byte-order mark so that a
// spreadsheet reads the accents right, dates as AAAA-MM-DD.
struct Exportacao {
    QString pasta;
    std::optional<QDate> de; // none: from the first order
    std::optional<QDate> ate; // none: to the last
    bool substituir = false; // files already there are replaced only when the operator said so
    Csv::Formato formato = Csv::doLocal();
    std::function<void(int percent)> progresso; // whole percents, each once
};

struct Exportados {
    qint64 pedidos = 0;
    qint64 linhas = 0;
    qint64 clientes = 0;
};

// The files an export into `pasta` writes, and those of them that are there already.
QStringList arquivosExportados(const QString& pasta);
QStringList arquivosExistentes(const QString& pasta);

// Writes the three files whole or not at all: each is written under a temporary name beside
// its place, readable by its owner only (0600), flushed to the disk, and only then given its
// name. Throws std::runtime_error with the reason, leaving the folder as it was: a missing
// folder, files already there without `substituir`, a write that failed.
Exportados exportar(db::Connection& connection, const Exportacao& e);
