/*
 * Computes the closing figures of a period by running one query per part through a shared reader,
 * which binds the two dates and keeps the statements open until the parts are done.
 * calcularFiguras creates that reader and hands it, with one Figuras, to each part in turn, and
 * each part fills its own fields. The summary has to run before the list of open orders, which
 * subtracts from the count the summary left. Amounts become whole cents inside the SQL, so the C++
 * side adds and compares integers.
 */
#include "closing/Figuras.h"

#include "platform/db/Driver.h"

#include <algorithm>
#include <memory>

namespace {

using db::ColumnType;

// Every query names the period by the same two dates.
const QString periodo = QStringLiteral("p.Data >= ? AND p.Data <= ?");

// An order's value and a line's amount in whole cents.
const QString valorPedido = QStringLiteral("CAST(ROUND(COALESCE(p.Valor, 0) * 100) AS BIGINT)");
// A missing quantity or price counts as 0. Three units at 1.50 give 3 × 1.50 × 100 = 450 cents.
const QString valorLinha = QStringLiteral("CAST(ROUND(COALESCE(i.Quantidade, 0) * COALESCE(i.Valor, 0) * 100) AS BIGINT)");

qint64 inteiro(const db::Statement& s, int column) { return s.value(column, ColumnType::Integer).toLongLong(); }

// Owns the statements of one reading, so it must outlive the references that consulta returns.
class Leitura {
public:
    Leitura(db::Connection& c, const QDate& de, const QDate& ate) : m_c(c), m_de(de), m_ate(ate) {}
    ~Leitura()
    {
        for (auto& s : m_abertas)
            s->reset();
    }

    // The statement, bound to the period and stepped to its first row. It stays open until the
    // end of the reading: while one of them is open every later one reads the same moment.
    db::Statement& consulta(const QString& sql, int periodos = 1)
    {
        // The vector holds pointers, so a reference returned earlier stays valid when a later push
        // makes the vector grow.
        m_abertas.push_back(m_c.prepareReader(sql));
        db::Statement& s = *m_abertas.back();
        // Parameters count from 0 and go in pairs: the first period's start is 0 and its end is 1.
        for (int i = 0; i < periodos; ++i) {
            s.bind(2 * i, m_de);
            s.bind(2 * i + 1, m_ate);
        }
        return s;
    }

private:
    db::Connection& m_c;
    QDate m_de;
    QDate m_ate;
    std::vector<std::unique_ptr<db::Statement>> m_abertas;
};

// The inner query reduces an order to its released flag, its cents and whether it has lines; the
// outer one counts and sums. EXISTS, unlike a join, keeps an order with several lines as one row,
// so its value is summed once.
void resumo(Leitura& l, Figuras& f)
{
    db::Statement& s = l.consulta(QStringLiteral(
        "SELECT COUNT(*), COALESCE(SUM(liberado), 0), COALESCE(SUM(valor), 0), "
        "COALESCE(SUM(CASE WHEN linhas = 0 THEN 1 ELSE 0 END), 0), "
        "COALESCE(SUM(CASE WHEN linhas = 1 AND valor = 0 THEN 1 ELSE 0 END), 0), "
        "COALESCE(SUM(CASE WHEN valor <> 0 THEN 1 ELSE 0 END), 0) "
        "FROM (SELECT CASE WHEN p.Situacao = TRUE THEN 1 ELSE 0 END AS liberado, %1 AS valor, "
        "CASE WHEN EXISTS (SELECT 1 FROM itens i WHERE i.Numero = p.Numero) THEN 1 ELSE 0 END AS linhas "
        "FROM pedidos p WHERE %2) t").arg(valorPedido, periodo));
    // An aggregate without GROUP BY gives a row even when no order matches; SUM is then null,
    // which COALESCE turns to 0.
    if (s.step()) {
        f.pedidos = int(inteiro(s, 0));
        f.liberados = int(inteiro(s, 1));
        f.total = inteiro(s, 2);
        f.semItens = int(inteiro(s, 3));
        f.valorZero = int(inteiro(s, 4));
        f.comValor = int(inteiro(s, 5));
    }
    // An order whose Situacao is null was not counted as released, so it is open here, as in the
    // WHERE of abertos.
    f.abertos = f.pedidos - f.liberados;
}

// Of equal values the lowest number wins. When the top value is 0 the fields keep their defaults,
// and maiorNumero 0 stands for no largest order.
void maior(Leitura& l, Figuras& f)
{
    db::Statement& s = l.consulta(QStringLiteral("SELECT p.Numero, %1 FROM pedidos p WHERE %2 ORDER BY 2 DESC, 1 LIMIT 1")
                                      .arg(valorPedido, periodo));
    if (s.step() && inteiro(s, 1) != 0) {
        f.maiorNumero = int(inteiro(s, 0));
        f.maiorValor = inteiro(s, 1);
    }
}

void abertos(Leitura& l, Figuras& f)
{
    db::Statement& s = l.consulta(QStringLiteral("SELECT p.Numero FROM pedidos p WHERE %1 "
                                                 "AND (p.Situacao = FALSE OR p.Situacao IS NULL) ORDER BY 1 LIMIT %2")
                                      .arg(periodo)
                                      .arg(numerosAbertosListados));
    while (s.step())
        f.numerosAbertos << int(inteiro(s, 0));
    // Relies on the count from resumo: with 75 open orders and 60 listed, 15 remain.
    f.abertosAlem = f.abertos - int(f.numerosAbertos.size());
}

// A product no longer registered is still named by the code its lines carry.
void produtos(Leitura& l, Figuras& f)
{
    // The left join keeps lines whose product is gone, with a null description. MAX is needed
    // because the grouping is by code alone.
    db::Statement& s = l.consulta(QStringLiteral(
        "SELECT i.Produto, MAX(pr.Descricao), SUM(COALESCE(i.Quantidade, 0)), SUM(%1) "
        "FROM pedidos p JOIN itens i ON i.Numero = p.Numero LEFT JOIN produtos pr ON pr.Codigo = i.Produto "
        "WHERE %2 GROUP BY i.Produto ORDER BY 4 DESC, 1").arg(valorLinha, periodo));
    while (s.step()) {
        Figuras::Produto p;
        p.codigo = int(inteiro(s, 0));
        p.descricao = s.value(1, ColumnType::Text).toString();
        p.quantidade = inteiro(s, 2);
        p.valor = inteiro(s, 3);
        f.totalProdutos += p.valor;
        f.produtos.push_back(std::move(p));
    }
}

// The hour is the time's first two digits, as both engines write a time of day.
void porHora(Leitura& l, Figuras& f)
{
    db::Statement& s = l.consulta(QStringLiteral(
        "SELECT hora, COUNT(*), SUM(valor) FROM (SELECT SUBSTR(CAST(p.Hora AS VARCHAR(8)), 1, 2) AS hora, %1 AS valor "
        "FROM pedidos p WHERE %2) t GROUP BY hora ORDER BY hora").arg(valorPedido, periodo));
    while (s.step()) {
        Figuras::Faixa h;
        const QVariant hora = s.value(0, ColumnType::Text);
        // "08:15:00" arrives here as "08" and becomes 8.
        h.hora = hora.isNull() ? -1 : hora.toString().toInt();
        h.pedidos = int(inteiro(s, 1));
        h.valor = inteiro(s, 2);
        f.porHora.push_back(h);
    }
    // Orders with no time come last, whichever end the engine sorts a null to.
    std::stable_partition(f.porHora.begin(), f.porHora.end(), [](const Figuras::Faixa& h) { return h.hora >= 0; });
}

void porDia(Leitura& l, Figuras& f)
{
    db::Statement& s = l.consulta(QStringLiteral("SELECT p.Data, COUNT(*), SUM(%1) FROM pedidos p WHERE %2 "
                                                 "GROUP BY p.Data ORDER BY p.Data").arg(valorPedido, periodo));
    // The query returns only days that had orders, so the whole range is first filled with zeros.
    // A row's index is then its distance from the first day: in a range starting on the 1st, the
    // 3rd goes to index 2.
    for (QDate d = f.de; d <= f.ate; d = d.addDays(1))
        f.porDia.push_back({-1, d, 0, 0});
    while (s.step()) {
        const QDate d = s.value(0, ColumnType::Date).toDate();
        if (!d.isValid() || d < f.de || d > f.ate)
            continue;
        Figuras::Faixa& dia = f.porDia[size_t(f.de.daysTo(d))];
        dia.pedidos = int(inteiro(s, 1));
        dia.valor = inteiro(s, 2);
    }
}

}

Figuras calcularFiguras(db::Connection& connection, const QDate& de, const QDate& ate)
{
    Figuras f;
    f.de = de;
    // An end before the start is replaced by the start, so a reversed range is read as the single
    // day `de`.
    f.ate = ate < de ? de : ate;
    Leitura l(connection, f.de, f.ate);
    resumo(l, f);
    maior(l, f);
    abertos(l, f);
    produtos(l, f);
    porHora(l, f);
    // For a single day porDia stays empty, and by that the report leaves out its chart of days.
    if (!f.umDia())
        porDia(l, f);
    return f;
}
