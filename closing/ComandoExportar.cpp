/*
 * Runs an export from the command line, without windows. It reads the arguments into an
 * Exportacao, refuses bad ones with status 2 before anything is opened, then connects to the
 * database and hands both to exportar(). Later failures arrive as exceptions and end in one place,
 * which prints the reason and returns 1.
 */
#include "closing/ComandoExportar.h"

#include "closing/Exportacao.h"
#include "data/base.h"
#include "platform/db/Alias.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace {

void out(FILE* to, const QString& text) { std::fputs(text.toLocal8Bit().constData(), to); }

int uso(const QString& sentence)
{
    out(stderr, QStringLiteral("vorquell: %1.\nUso: vorquell --export PASTA [--de AAAA-MM-DD] [--ate AAAA-MM-DD] [--substituir]\n")
                    .arg(sentence));
    return 2;
}

}

int exportCommand(const QStringList& args)
{
    Exportacao e;
    // The list must hold only what follows --export: that word itself would be refused here as
    // unknown. A second folder is refused the same way.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--de") || a == QLatin1String("--ate")) {
            if (i + 1 >= args.size())
                return uso(QStringLiteral("%1 pede uma data AAAA-MM-DD").arg(a));
            const QDate d = QDate::fromString(args[++i], QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid())
                return uso(QStringLiteral("%1 não é uma data AAAA-MM-DD").arg(args[i]));
            (a == QLatin1String("--de") ? e.de : e.ate) = d;
        } else if (a == QLatin1String("--substituir")) {
            e.substituir = true;
        } else if (a.startsWith(QLatin1String("--")) || !e.pasta.isEmpty()) {
            return uso(QStringLiteral("argumento desconhecido: %1").arg(a));
        } else {
            e.pasta = QFileInfo(a).absoluteFilePath();
        }
    }
    if (e.pasta.isEmpty())
        return uso(QStringLiteral("--export pede a pasta onde gravar os arquivos"));
    if (e.de && e.ate && *e.ate < *e.de)
        return uso(QStringLiteral("a data de --ate é anterior à de --de"));

    // QCoreApplication keeps references to argc and argv, so they are locals declared before it
    // and outlive it.
    int argc = 1;
    char name[] = "vorquell";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const bool terminal = ::isatty(STDOUT_FILENO);
    int shown = -1;
    // On a terminal the carriage return rewrites one line, which needs the flush because no
    // newline ends it. In a pipe or file each percent gets a line of its own. A `shown` of 0 or
    // more tells the code below that such a line is still open.
    e.progresso = [&](int percent) {
        shown = percent;
        out(stdout, QString::fromLatin1(terminal ? "\rExportando: %1%" : "Exportando: %1%\n").arg(percent));
        std::fflush(stdout);
    };
    try {
        const db::AliasSettings alias = db::resolveAlias(QStringLiteral("Vorquell"));
        // SQLite by default creates a missing database file when it opens one, so the file is
        // looked for before connecting.
        if (alias.driver == QLatin1String("sqlite") && !QFileInfo::exists(alias.path))
            throw std::runtime_error(QStringLiteral("O banco de dados %1 não existe").arg(alias.path).toStdString());
        // exportar() makes this check again; here it comes before the database is opened and can
        // name the option to add.
        if (!e.substituir && !arquivosExistentes(e.pasta).isEmpty())
            throw std::runtime_error(QStringLiteral("Já há arquivos exportados em %1 (%2): nada foi gravado; acrescente --substituir "
                                                    "para gravar por cima deles")
                                         .arg(e.pasta, arquivosExistentes(e.pasta).join(QLatin1String(", ")))
                                         .toStdString());
        db::TDatabase banco(nullptr, QStringLiteral("BancodeDados"));
        banco.AliasName = QStringLiteral("Vorquell");
        TDados::useSchema(banco);
        banco.setConnected(true);
        const Exportados feito = exportar(banco.connection(), e);
        if (terminal && shown >= 0)
            out(stdout, QStringLiteral("\n"));
        out(stdout, QStringLiteral("Exportados %1 pedidos, %2 linhas e %3 clientes em %4.\n")
                        .arg(feito.pedidos)
                        .arg(feito.linhas)
                        .arg(feito.clientes)
                        .arg(arquivosExportados(e.pasta).join(QLatin1String(", "))));
        return 0;
    } catch (const std::exception& ex) {
        if (terminal && shown >= 0)
            out(stdout, QStringLiteral("\n"));
        // The messages above were made with toStdString(), which gives UTF-8, so they are read
        // back as UTF-8.
        QString text = QString::fromUtf8(ex.what());
        if (!text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
        out(stderr, QStringLiteral("vorquell: %1\n").arg(text));
        return 1;
    }
}
