#pragma once
#include <QByteArray>
#include <QString>

// Rows of a CSV file as spreadsheets read it (RFC 4180): a field holding the separator, a
// quote or a line break is quoted with its quotes doubled, lines end in CRLF. A text that a
// spreadsheet would take for a formula (starting with =, +, -, @, a tab or a carriage return)
// is written after a single quote, so that it shows as the text it is and never runs.
class Csv {
public:
    struct Formato {
        char separador = ';';
        char decimal = ',';
    };
    // ";" and "," where the locale writes decimals with a comma (a spreadsheet in Portuguese
    // reads that), "," and "." elsewhere.
    static Formato doLocal();

    explicit Csv(Formato formato) : m_f(formato) {}

    void texto(const QString& text);
    void texto(const char* utf8, qsizetype size);
    void inteiro(qint64 n);
    void dinheiro(double valor); // two decimals, no thousands separator
    void simples(const char* ascii, qsizetype size); // a value that never needs quoting (a date)
    void vazio();
    void fimDeLinha();

    QByteArray& dados() { return m_out; }

private:
    void separa();

    Formato m_f;
    QByteArray m_out;
    bool m_primeiro = true;
};
