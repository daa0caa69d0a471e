/*
 * Exports orders, their lines and their clients from the database to three CSV files. exportar()
 * opens one Arquivo per file, and an Exportador fills them in a fixed order: pedidos() opens the
 * statement that holds the moment read and counts the orders, linhas() uses that count for its
 * progress, and clientes() lets the statement go. Rows gather in each Csv buffer and go to a
 * temporary file in blocks. Only when all three are on disk do they take their names, and a
 * failure before that leaves just temporary files, which their destructors remove.
 */
#include "closing/Exportacao.h"

#include "platform/db/Driver.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

using db::ColumnType;
using db::ColumnValue;

const char* const nomes[] = {"pedidos.csv", "itens.csv", "clientes.csv"};
// 1 MiB: rows gather in memory up to this size, so the file is not written to row by row.
constexpr qsizetype bloco = 1 << 20;

[[noreturn]] void falha(const QString& sentence) { throw std::runtime_error(sentence.toStdString()); }

// One file being written under its temporary name.
class Arquivo {
public:
    // The temporary file lies in the destination folder itself because a rename cannot cross file
    // systems.
    Arquivo(const QString& pasta, const char* nome, Csv::Formato formato)
        : csv(formato), m_destino(QDir(pasta).filePath(QLatin1String(nome))),
          m_tmp(QDir(pasta).filePath(QStringLiteral(".%1.XXXXXX").arg(QLatin1String(nome))))
    {
        // QTemporaryFile creates its file for its owner only.
        if (!m_tmp.open())
            falha(QStringLiteral("Não foi possível criar um arquivo em %1: %2").arg(pasta, m_tmp.errorString()));
        csv.dados().append("\xEF\xBB\xBF");
    }

    void talvezGrave()
    {
        if (csv.dados().size() >= bloco)
            grava();
    }

    void termina()
    {
        grava();
        // flush() comes first: fsync() works on the descriptor and knows nothing of bytes still in
        // Qt's own buffer.
        if (!m_tmp.flush() || ::fsync(m_tmp.handle()) != 0)
            falha(QStringLiteral("Não foi possível gravar %1: %2").arg(m_destino, m_tmp.errorString()));
    }

    // The file takes its name: never over one that is there unless `substituir`.
    void nomeia(bool substituir)
    {
        const QByteArray de = QFile::encodeName(m_tmp.fileName()), para = QFile::encodeName(m_destino);
        // RENAME_NOREPLACE makes the test and the rename one step, so a file that appeared after
        // the check in exportar() is refused with EEXIST and not overwritten.
        if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), substituir ? 0 : RENAME_NOREPLACE) != 0)
            falha(errno == EEXIST ? QStringLiteral("O arquivo %1 já existe").arg(m_destino)
                                  : QStringLiteral("Não foi possível gravar %1: %2").arg(m_destino, QString::fromLocal8Bit(std::strerror(errno))));
        m_tmp.setAutoRemove(false);
        m_nomeado = true;
    }

    // An export that failed takes back the files it had already named, unless they replaced
    // others, which are gone by then.
    void desfaz(bool substituir)
    {
        if (m_nomeado && !substituir)
            QFile::remove(m_destino);
    }

    Csv csv;

private:
    void grava()
    {
        QByteArray& d = csv.dados();
        // A short write counts as a failure too. The buffer is emptied only after the whole block
        // was accepted.
        if (!d.isEmpty() && m_tmp.write(d) != d.size())
            falha(QStringLiteral("Não foi possível gravar %1: %2").arg(m_destino, m_tmp.errorString()));
        d.clear();
    }

    QString m_destino;
    QTemporaryFile m_tmp;
    bool m_nomeado = false;
};

// The bits hold a Julian day number: 2451545 is written as 2000-01-01. Anything but a date leaves
// the field empty, which keeps the later columns in place.
void data(Csv& csv, const ColumnValue& v)
{
    if (v.kind != ColumnValue::Date)
        return csv.vazio();
    int y, m, d;
    QDate::fromJulianDay(v.bits).getDate(&y, &m, &d);
    char buf[16];
    csv.simples(buf, std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d));
}

// The bits hold milliseconds since midnight: 45296789 gives 45296 s, written as 12:34:56, with the
// fraction dropped.
void hora(Csv& csv, const ColumnValue& v)
{
    if (v.kind != ColumnValue::Time)
        return csv.vazio();
    const qint64 s = v.bits / 1000;
    char buf[16];
    csv.simples(buf, std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60));
}

void inteiro(Csv& csv, const ColumnValue& v) { v.kind == ColumnValue::Null ? csv.vazio() : csv.inteiro(v.bits); }
// Money travels as the bit pattern of a double inside the integer `bits`; bit_cast recovers it,
// where a plain conversion would give a meaningless number.
void dinheiro(Csv& csv, const ColumnValue& v) { v.kind == ColumnValue::Null ? csv.vazio() : csv.dinheiro(std::bit_cast<double>(v.bits)); }
void texto(Csv& csv, const ColumnValue& v) { v.kind == ColumnValue::Null ? csv.vazio() : csv.texto(v.text); }

void cabecalho(Csv& csv, std::initializer_list<const char*> titulos)
{
    for (const char* t : titulos)
        csv.texto(t, qsizetype(std::strlen(t)));
    csv.fimDeLinha();
}

// Reads the database for one export. It keeps only references to the connection and the options,
// so both must outlive it.
class Exportador {
public:
    Exportador(db::Connection& c, const Exportacao& e) : m_c(c), m_e(e) {}

    std::unique_ptr<db::Statement> consulta(const QString& select, const QString& depois = {})
    {
        const bool periodo = m_e.de || m_e.ate;
        auto s = m_c.prepareReader(select + (periodo ? QStringLiteral(" WHERE p.Data >= ? AND p.Data <= ?") : QString()) + depois);
        // Both ends are bound even when one was given: the missing one becomes year 1 or year
        // 9999. Both days are included, and an order without a date falls out as soon as there is
        // a period, since a comparison with NULL is not true.
        if (periodo) {
            s->bind(0, m_e.de.value_or(QDate(1, 1, 1)));
            s->bind(1, m_e.ate.value_or(QDate(9999, 12, 31)));
        }
        return s;
    }

    void progresso(int parte, qint64 feito, qint64 total, int de, int ate)
    {
        if (!m_e.progresso)
            return;
        // Maps the share done onto the range de..ate: for 10000 orders, 4096 of them in the range
        // 0 to 30 give 12. min() keeps a count that overshoots inside the range, and a total of 0
        // goes straight to `ate`.
        const int p = de + int(total > 0 ? (ate - de) * std::min(feito, total) / total : ate - de);
        // A percent is reported only when it changes; a negative `parte` forces the call.
        if (p != m_ultimo || parte < 0)
            m_e.progresso(m_ultimo = p);
    }

    qint64 pedidos(Arquivo& a)
    {
        // The count's statement stays open until the end: while it is, every later statement
        // reads the same moment, so no file names an order or a client the others lack.
        m_instante = consulta(QStringLiteral("SELECT COUNT(*) FROM pedidos p"));
        // Stepped once and not on to its end, so that the statement stays open until clientes()
        // resets it.
        m_total = m_instante->step() ? m_instante->value(0, ColumnType::Integer).toLongLong() : 0;
        cabecalho(a.csv, {"Numero", "Data", "Hora", "Cliente", "Nome", "Valor", "Situacao"});
        // LEFT JOIN keeps an order whose client is missing, with an empty name; an inner join
        // would drop it and the file would disagree with the count.
        auto s = consulta(QStringLiteral("SELECT p.Numero, p.Data, p.Hora, p.Cliente, c.Nome, p.Valor, p.Situacao "
                                         "FROM pedidos p LEFT JOIN clientes c ON c.Codigo = p.Cliente"));
        qint64 n = 0;
        ColumnValue v;
        while (s->step()) {
            s->read(0, ColumnType::Integer, v), inteiro(a.csv, v);
            s->read(1, ColumnType::Date, v), data(a.csv, v);
            s->read(2, ColumnType::Time, v), hora(a.csv, v);
            s->read(3, ColumnType::Integer, v), inteiro(a.csv, v);
            s->read(4, ColumnType::Text, v), texto(a.csv, v);
            s->read(5, ColumnType::Money, v), dinheiro(a.csv, v);
            s->read(6, ColumnType::Boolean, v);
            // A NULL here is written as open, the same as false.
            v.kind == ColumnValue::Boolean && v.bits ? a.csv.simples("LIBERADO", 8) : a.csv.simples("em ABERTO", 9);
            a.csv.fimDeLinha();
            a.talvezGrave();
            if (++n % 4096 == 0)
                progresso(0, n, m_total, 0, 30);
        }
        s->reset();
        return n;
    }

    // The lines come order by order; the unit price is the one each line was taken at.
    qint64 linhas(Arquivo& a)
    {
        cabecalho(a.csv, {"Pedido", "Produto", "Descricao", "Quantidade", "Preco_Unit", "Total"});
        // An order without lines gives no row here, while a line whose product is gone stays, with
        // an empty description.
        auto s = consulta(QStringLiteral("SELECT i.Numero, i.Produto, pr.Descricao, i.Quantidade, i.Valor "
                                         "FROM pedidos p JOIN itens i ON i.Numero = p.Numero "
                                         "LEFT JOIN produtos pr ON pr.Codigo = i.Produto"));
        qint64 n = 0, ordens = 0, ultimo = -1;
        ColumnValue v, q, preco;
        while (s->step()) {
            s->read(0, ColumnType::Integer, v), inteiro(a.csv, v);
            // Progress counts changes of order number, not rows, because m_total is a number of
            // orders. `ultimo` is taken before `v` is reused for the next column.
            if (v.bits != ultimo && ++ordens % 4096 == 0)
                progresso(1, ordens, m_total, 30, 95);
            ultimo = v.bits;
            s->read(1, ColumnType::Integer, v), inteiro(a.csv, v);
            s->read(2, ColumnType::Text, v), texto(a.csv, v);
            s->read(3, ColumnType::Integer, q), inteiro(a.csv, q);
            s->read(4, ColumnType::Money, preco), dinheiro(a.csv, preco);
            // A missing price or quantity counts as 0 in the total only: a line without a price
            // has an empty Preco_Unit and a Total of 0,00, while 3 at 2.50 give 7,50.
            const double unitario = preco.kind == ColumnValue::Null ? 0.0 : std::bit_cast<double>(preco.bits);
            a.csv.dinheiro((q.kind == ColumnValue::Null ? 0 : q.bits) * unitario);
            a.csv.fimDeLinha();
            a.talvezGrave();
            ++n;
        }
        s->reset();
        return n;
    }

    qint64 clientes(Arquivo& a)
    {
        cabecalho(a.csv, {"Codigo", "Nome", "Endereco", "Telefone"});
        const bool periodo = m_e.de || m_e.ate;
        // IN lists a client once however many orders name it. The period is the same as in
        // consulta(), so these are the clients of the exported orders.
        auto s = m_c.prepareReader(QStringLiteral("SELECT c.Codigo, c.Nome, c.Endereco, c.Telefone FROM clientes c "
                                                  "WHERE c.Codigo IN (SELECT p.Cliente FROM pedidos p%1) ORDER BY c.Codigo")
                                       .arg(periodo ? QStringLiteral(" WHERE p.Data >= ? AND p.Data <= ?") : QString()));
        if (periodo) {
            s->bind(0, m_e.de.value_or(QDate(1, 1, 1)));
            s->bind(1, m_e.ate.value_or(QDate(9999, 12, 31)));
        }
        qint64 n = 0;
        ColumnValue v;
        while (s->step()) {
            s->read(0, ColumnType::Integer, v), inteiro(a.csv, v);
            for (int c = 1; c <= 3; ++c)
                s->read(c, ColumnType::Text, v), texto(a.csv, v);
            a.csv.fimDeLinha();
            a.talvezGrave();
            ++n;
        }
        s->reset();
        // Lets go of the moment held since pedidos(), so this method has to run last.
        m_instante->reset();
        progresso(-1, 1, 1, 95, 100);
        return n;
    }

private:
    db::Connection& m_c;
    const Exportacao& m_e;
    std::unique_ptr<db::Statement> m_instante;
    qint64 m_total = 0;
    int m_ultimo = -1;
};

}

QStringList arquivosExportados(const QString& pasta)
{
    QStringList files;
    for (const char* nome : nomes)
        files << QDir(pasta).filePath(QLatin1String(nome));
    return files;
}

QStringList arquivosExistentes(const QString& pasta)
{
    QStringList there;
    // exists() follows a link and says no when its target is missing, so isSymLink() is needed to
    // find a link that leads nowhere.
    for (const QString& f : arquivosExportados(pasta))
        if (QFileInfo::exists(f) || QFileInfo(f).isSymLink())
            there << f;
    return there;
}

Exportados exportar(db::Connection& connection, const Exportacao& e)
{
    if (!QFileInfo(e.pasta).isDir())
        falha(QStringLiteral("A pasta %1 não existe").arg(e.pasta));
    if (!e.substituir) {
        const QStringList there = arquivosExistentes(e.pasta);
        if (!there.isEmpty())
            falha(QStringLiteral("Já existe%1 %2").arg(there.size() > 1 ? "m" : "", there.join(QLatin1String(", "))));
    }
    Arquivo pedidos(e.pasta, nomes[0], e.formato), linhas(e.pasta, nomes[1], e.formato), clientes(e.pasta, nomes[2], e.formato);
    Exportador x(connection, e);
    Exportados feito;
    feito.pedidos = x.pedidos(pedidos);
    feito.linhas = x.linhas(linhas);
    feito.clientes = x.clientes(clientes);
    Arquivo* todos[] = {&pedidos, &linhas, &clientes};
    // All three are finished before the first is named, so a full disk is found while no final
    // name has been touched.
    for (Arquivo* a : todos)
        a->termina();
    try {
        for (Arquivo* a : todos)
            a->nomeia(e.substituir);
    } catch (...) {
        // desfaz() passes over a file that was not named yet, so it can be called on all three
        // wherever the naming stopped.
        for (Arquivo* a : todos)
            a->desfaz(e.substituir);
        throw;
    }
    return feito;
}
