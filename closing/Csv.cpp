/*
 * Builds CSV rows in a memory buffer, field by field. Each field passes through separa(), which
 * puts the separator before all but the first of a row, so fimDeLinha() must close every row to
 * set m_primeiro again. The buffer's user empties it through dados().
 */
#include "closing/Csv.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

Csv::Formato Csv::doLocal()
{
    if (QLocale::system().decimalPoint() == QLatin1String(","))
        return {';', ','};
    return {',', '.'};
}

void Csv::separa()
{
    if (!m_primeiro)
        m_out.append(m_f.separador);
    m_primeiro = false;
}

void Csv::texto(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    texto(utf8.constData(), utf8.size());
}

void Csv::texto(const char* p, qsizetype n)
{
    separa();
    // Both rules can apply at once: with ";" as separator, =A;B is written as "'=A;B".
    const bool formula = n > 0 && (p[0] == '=' || p[0] == '+' || p[0] == '-' || p[0] == '@' || p[0] == '\t' || p[0] == '\r');
    bool aspas = false;
    for (qsizetype i = 0; i < n && !aspas; ++i)
        aspas = p[i] == m_f.separador || p[i] == '"' || p[i] == '\n' || p[i] == '\r';
    if (!aspas && !formula) {
        m_out.append(p, n);
        return;
    }
    if (aspas)
        m_out.append('"');
    if (formula)
        m_out.append('\'');
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '"')
            m_out.append('"');
        m_out.append(p[i]);
    }
    if (aspas)
        m_out.append('"');
}

void Csv::inteiro(qint64 n)
{
    separa();
    char buf[24];
    m_out.append(buf, std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n)));
}

void Csv::dinheiro(double valor)
{
    separa();
    // Rounding to whole cents comes before the split: -0.05 becomes -5, written as "-", 0 and 05.
    // The sign is written apart because -5 / 100 is 0 and would lose it.
    const long long centavos = std::llround(valor * 100);
    const unsigned long long a = static_cast<unsigned long long>(centavos < 0 ? -centavos : centavos);
    char buf[32];
    m_out.append(buf, std::snprintf(buf, sizeof buf, "%s%llu%c%02llu", centavos < 0 ? "-" : "", a / 100, m_f.decimal, a % 100));
}

void Csv::simples(const char* p, qsizetype n)
{
    separa();
    m_out.append(p, n);
}

void Csv::vazio() { separa(); }

void Csv::fimDeLinha()
{
    m_out.append("\r\n", 2);
    m_primeiro = true;
}
