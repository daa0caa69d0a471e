/*
 * Lays out the closing report once, in the constructor, and fills it each time it is generated.
 * The bands' texts and bars are mostly functions that read the report's members when a page is
 * made, so setFiguras changes what prints without touching the layout. Each list band steps a
 * counter member through its list, and the functions of that band use the same counter to find the
 * current row. Positions and widths derive from the band width of the chosen paper, which lets one
 * layout serve both the narrow and the A4 report.
 */
#include "closing/Relatorio.h"

#include "platform/db/Formats.h"
#include "platform/ui/Application.h"

#include <QLocale>
#include <algorithm>

using report::BlockSpan;
using report::ItemFont;
using report::Placement;
using report::TextFit;
using report::TQRBand;
using report::TQRSubDetail;

namespace {

// The font has a fixed pitch, and the layout depends on it: columns, the dashed rule and the
// wrapping of order numbers are measured in characters.
const ItemFont regular{QStringLiteral("Courier New"), 8, false};
const ItemFont bold{QStringLiteral("Courier New"), 8, true};
const ItemFont heading{QStringLiteral("Courier New"), 10, true};

constexpr double linha = 4.50;     // a line of 8 pt text
constexpr double altura = 4.23;    // a row's band
constexpr double barra = 3.20;     // a bar's thickness within its row
constexpr double lado = 1.32;      // the left edge of the texts
constexpr double mediaLargura = 0.40; // the thickness of the average's line
constexpr double caractere = 1.693; // the width of one 8 pt Courier New character

// The cents are divided only for display; sums and comparisons stay in integers.
QString dinheiro(qint64 centavos) { return db::formatCurrency(double(centavos) / 100.0); }
QString inteiro(qint64 n) { return QLocale::system().toString(n); }

report::PageSettings papel(TRelatorioFechamento::Papel p)
{
    report::PageSettings page;
    if (p == TRelatorioFechamento::Papel::Estreito) {
        page.paperWidth = 101.6;
        page.paperLength = 210.06;
        page.topMargin = page.bottomMargin = page.leftMargin = page.rightMargin = 2.54;
        // Set on its own rather than left to the margins, which would give 101.6 − 2 × 2.54 =
        // 96.52.
        page.bandWidth = 96.57;
    } else {
        page.paperWidth = 210;
        page.paperLength = 297;
        page.topMargin = page.bottomMargin = page.leftMargin = page.rightMargin = 15;
    }
    return page;
}

// The rows of a list, for a sub-detail band.
template <class Lista>
report::BandSource linhas(qsizetype& atual, const Lista& lista)
{
    // The three functions rewind, test for the end and step on. They hold references, so the
    // counter and the list must outlive the band: both are members of the report, and setFiguras
    // refills the lists in place. An empty list is at its end from the start.
    return {[&atual] { atual = 0; }, [&atual, &lista] { return atual >= qsizetype(lista.size()); }, [&atual] { ++atual; }};
}

// One row, for the heading of a part that prints only when `imprime` says so.
report::BandSource umaVez(qsizetype& atual, std::function<bool()> imprime)
{
    // The counter goes from 0 to 1 and the part is over. The condition is asked again at each
    // test, so it follows the figures set last. The headings of products, hours and days share
    // m_titulo, which works because each one rewinds it before its own row.
    return {[&atual] { atual = 0; }, [&atual, imprime] { return atual > 0 || !imprime(); }, [&atual] { ++atual; }};
}

void titulo(TQRBand& band, const char* name, const QString& text, double largura)
{
    band.addLabel(QLatin1String(name), text, {lado, 1.0, largura - 2 * lado, linha}, Placement::BoxLeft, bold);
}

}

TRelatorioFechamento::TRelatorioFechamento(Papel p, QObject* parent)
    : QObject(parent), QrFechamento(new report::TQuickRep(this))
{
    QrFechamento->setObjectName(p == Papel::Estreito ? QStringLiteral("QrFechamentoEstreito") : QStringLiteral("QrFechamentoA4"));
    QrFechamento->setPage(papel(p));
    // A day without orders still has a report to print, with zeros in the summary.
    QrFechamento->setPrintIfEmpty(true);
    // Read when the job is named, so it carries the start date of the figures set last.
    QrFechamento->setJobName([this] { return QStringLiteral("Fechamento ") + m_f.de.toString(Qt::ISODate); });
    // Only the narrow report gets a desk printer; for A4 deskPrinter() stays null.
    if (p == Papel::Estreito) {
        m_deskPrinter = new escpos::DeskPrinter(this);
        m_deskPrinter->setErrorHandler(&ui::TApplication::handleException);
        QrFechamento->setDirectPrint([printer = m_deskPrinter](const auto& pages) { return printer->print(pages); });
    }
    // The page must be set before its width is read, and the width read before the parts are laid
    // out. setFiguras also needs it, to wrap the order numbers.
    m_largura = QrFechamento->page().effectiveBandWidth();
    cabecalho(m_largura);
    resumo(m_largura);
    produtos(m_largura);
    horas(m_largura);
    dias(m_largura);
}

// Prepares the lists that need work before printing: the open orders' numbers joined into lines,
// and the products cut to the best sellers. The bands read these lists during generation, so this
// has to come before it.
void TRelatorioFechamento::setFiguras(Figuras figuras, QString loja)
{
    m_f = std::move(figuras);
    m_loja = loja.trimmed();
    m_linhasAbertos.clear();
    // Nine characters are allotted to a number with its comma and space. For a width of 96.57 that
    // is (96.57 − 2.64) / 15.237 = 6.16, so 6 numbers a line; max keeps at least one.
    const int porLinha = std::max(1, int((m_largura - 2 * lado) / (caractere * 9)));
    QStringList numeros;
    for (int n : m_f.numerosAbertos) {
        numeros << QString::number(n);
        if (numeros.size() == porLinha) {
            m_linhasAbertos << numeros.join(QLatin1String(", "));
            numeros.clear();
        }
    }
    // The last line is usually not full, and the loop adds only full ones.
    if (!numeros.isEmpty())
        m_linhasAbertos << numeros.join(QLatin1String(", "));
    if (m_f.abertosAlem > 0)
        m_linhasAbertos << QStringLiteral("e mais %1").arg(m_f.abertosAlem);

    // The products come sorted by value, so the first ones are the best sellers. With 34 products,
    // 30 keep their own rows and the other 4 are summed into "Outros 4 produtos"; with 30 or fewer
    // no such row is added.
    m_produtos.assign(m_f.produtos.begin(), m_f.produtos.begin() + qsizetype(std::min(m_f.produtos.size(), produtosListados)));
    if (m_f.produtos.size() > produtosListados) {
        Figuras::Produto outros;
        // No real product stands behind this row. Its description is filled in, so the code is not
        // printed.
        outros.codigo = -1;
        outros.descricao = QStringLiteral("Outros %1 produtos").arg(m_f.produtos.size() - produtosListados);
        for (size_t i = produtosListados; i < m_f.produtos.size(); ++i) {
            outros.quantidade += m_f.produtos[i].quantidade;
            outros.valor += m_f.produtos[i].valor;
        }
        m_produtos.push_back(outros);
    }
}

void TRelatorioFechamento::cabecalho(double largura)
{
    TQRBand& band = QrFechamento->addTitleBand(QStringLiteral("TitleBand1"), 19.0);
    // A blank shop name was trimmed to empty by setFiguras, and the heading then shows the
    // placeholder.
    band.addDBText(QStringLiteral("QRLoja"), [this] { return m_loja.isEmpty() ? QStringLiteral("(NOME DA EMPRESA)") : m_loja; },
                   {0, 1.59, largura, 4.50}, Placement::BoxCentredTextCentred, heading);
    band.addDBText(QStringLiteral("QRPeriodo"), [this] {
        const QString de = db::formatShortDate(m_f.de);
        return m_f.umDia() ? QStringLiteral("Fechamento do Dia %1").arg(de)
                           : QStringLiteral("Fechamento de %1 até %2").arg(de, db::formatShortDate(m_f.ate));
    }, {0, 6.35, largura, 3.97}, Placement::BoxCentredTextCentred, bold);
    band.addLabel(QStringLiteral("QREmitido"), QStringLiteral("Emitido em"), {lado, 10.58, 0, 3.97}, Placement::TextLeft, regular);
    // Starts 11 characters in: the 10 of "Emitido em" and a space.
    band.addSysData(QStringLiteral("QRSysData1"), {lado + 11 * caractere, 10.58, 0, 3.97}, Placement::TextLeft, regular);
    // As many dashes as fit: for a width of 96.57, 92.57 / 1.693 gives 54.
    band.addLabel(QStringLiteral("QRRegra1"), QString(int((largura - 4) / caractere), u'-'), {0, 14.82, largura - 2, 3.97},
                  Placement::BoxCentredTextCentred, regular);
}

void TRelatorioFechamento::resumo(double largura)
{
    // A label and the function that gives its value, one pair for a printed line. A new pair is
    // enough to add a line, as the band's height and the item names follow from the list.
    const std::vector<std::pair<QString, std::function<QString()>>> linhasResumo{
        {QStringLiteral("Pedidos"), [this] { return inteiro(m_f.pedidos); }},
        {QStringLiteral("Liberados"), [this] { return inteiro(m_f.liberados); }},
        {QStringLiteral("Em aberto"), [this] { return inteiro(m_f.abertos); }},
        {QStringLiteral("Valor total"), [this] { return dinheiro(m_f.total); }},
        {QStringLiteral("Valor médio por pedido"), [this] { return dinheiro(m_f.media()); }},
        {QStringLiteral("Maior pedido"), [this] {
             // Number 0 means the period has no largest order, and the value is left blank.
             return m_f.maiorNumero ? QStringLiteral("nº %1  %2").arg(m_f.maiorNumero).arg(dinheiro(m_f.maiorValor)) : QString();
         }},
        {QStringLiteral("Pedidos sem itens"), [this] { return inteiro(m_f.semItens); }},
        {QStringLiteral("Pedidos de valor zero"), [this] { return inteiro(m_f.valorZero); }},
    };
    // Eight lines of 4.50 and 1.0 of spare room make 37 mm.
    TQRBand& band = QrFechamento->addDetailBand(QStringLiteral("DetailBand1"), linha * double(linhasResumo.size()) + 1.0);
    double top = 0.5;
    int n = 1;
    for (const auto& [rotulo, valor] : linhasResumo) {
        band.addLabel(QStringLiteral("QRRotulo%1").arg(n), rotulo, {lado, top, 0, 3.97}, Placement::TextLeft, regular);
        band.addDBText(QStringLiteral("QRValor%1").arg(n), valor, {largura - lado - 45, top, 45, 3.97}, Placement::BoxRight, bold)
            .setFit(TextFit::Whole);
        top += linha;
        ++n;
    }

    TQRSubDetail& abertos = QrFechamento->addSubDetail(QStringLiteral("SubAbertos"), altura, linhas(m_abertos, m_linhasAbertos));
    abertos.setPrintIfEmpty(false);
    // The first line carries the caption and the others 11 spaces, the caption's length, so the
    // numbers line up beneath each other. value() gives an empty text for an index outside the
    // list.
    abertos.addDBText(QStringLiteral("QRAbertos"), [this] {
        return (m_abertos == 0 ? QStringLiteral("Em aberto: ") : QStringLiteral("           ")) + m_linhasAbertos.value(m_abertos);
    }, {lado, 0.2, largura - 2 * lado, 3.97}, Placement::BoxLeft, regular);
}

void TRelatorioFechamento::produtos(double largura)
{
    // Columns are shares of the width with a hundredth between them: quantity from 0.45 to 0.56,
    // value from 0.57 to 0.83, percentage from 0.84 to 0.99. The description takes what is left of
    // them, about 41 mm or 24 characters on a width of 96.57.
    const double qtdeEsq = largura * 0.45, qtdeLarg = largura * 0.11;
    const double valorEsq = largura * 0.57, valorLarg = largura * 0.26;
    const double partEsq = largura * 0.84, partLarg = largura * 0.15;
    const double descLarg = qtdeEsq - lado - 1;

    // Asks m_f.produtos rather than the shortened list; both are empty together, so the heading
    // never prints without rows.
    TQRSubDetail& titulos = QrFechamento->addSubDetail(QStringLiteral("SubProdutosTitulo"), 10.0,
                                                       umaVez(m_titulo, [this] { return !m_f.produtos.empty(); }));
    titulos.setPrintIfEmpty(false);
    titulo(titulos, "QRTituloProdutos", QStringLiteral("Vendas por produto"), largura);
    titulos.addLabel(QStringLiteral("QRColProduto"), QStringLiteral("Produto"), {lado, 5.5, 0, 3.97}, Placement::TextLeft, regular);
    titulos.addLabel(QStringLiteral("QRColQtde"), QStringLiteral("Qtde"), {qtdeEsq, 5.5, qtdeLarg, 3.97}, Placement::BoxRight, regular);
    titulos.addLabel(QStringLiteral("QRColValor"), QStringLiteral("Valor"), {valorEsq, 5.5, valorLarg, 3.97}, Placement::BoxRight, regular);
    titulos.addLabel(QStringLiteral("QRColParte"), QStringLiteral("%"), {partEsq, 5.5, partLarg, 3.97}, Placement::BoxRight, regular);

    TQRSubDetail& band = QrFechamento->addSubDetail(QStringLiteral("SubProdutos"), altura, linhas(m_produto, m_produtos));
    band.setPrintIfEmpty(false);
    // Valid only while m_produto is on a row; at() throws beyond the end. It returns a copy of the
    // row.
    const auto atual = [this] { return m_produtos.at(size_t(m_produto)); };
    band.addDBText(QStringLiteral("QRProduto"), [atual] {
        const Figuras::Produto p = atual();
        return p.descricao.isEmpty() ? QStringLiteral("%1 (excluído)").arg(p.codigo) : p.descricao;
    }, {lado, 0.2, descLarg, 3.97}, Placement::BoxLeft, regular);
    band.addDBText(QStringLiteral("QRQtde"), [atual] { return inteiro(atual().quantidade); }, {qtdeEsq, 0.2, qtdeLarg, 3.97},
                   Placement::BoxRight, regular)
        .setFit(TextFit::Whole);
    band.addDBText(QStringLiteral("QRValorProduto"), [atual] { return dinheiro(atual().valor); }, {valorEsq, 0.2, valorLarg, 3.97},
                   Placement::BoxRight, regular)
        .setFit(TextFit::Whole);
    // The base is the sum over all products, not just those named, so the row of the others gets
    // its true share. A product of 250 cents in a total of 1000 prints 25.0%, written in the
    // system's format; a total of 0 gives 0.0.
    band.addDBText(QStringLiteral("QRParte"), [this, atual] {
        const double parte = m_f.totalProdutos ? 100.0 * double(atual().valor) / double(m_f.totalProdutos) : 0.0;
        return QLocale::system().toString(parte, 'f', 1) + QLatin1Char('%');
    }, {partEsq, 0.2, partLarg, 3.97}, Placement::BoxRight, regular)
        .setFit(TextFit::Whole);
}

// The bars of the hours are the orders of each hour, drawn against the busiest; the value is
// written beside them. A chart starts on a new page rather than be split, when a page holds it.
void TRelatorioFechamento::horas(double largura)
{
    // The bar starts five characters in, after a label box of four, and ends at half the width. On
    // a width of 96.57 that leaves 48.29 − 9.79 = 38.5 mm for the busiest hour.
    const double barraEsq = lado + 5 * caractere, barraLarg = largura * 0.50 - barraEsq;
    const double qtdeEsq = largura * 0.51, qtdeLarg = largura * 0.12;
    const double valorEsq = largura * 0.64, valorLarg = largura * 0.35;

    TQRSubDetail& titulos = QrFechamento->addSubDetail(QStringLiteral("SubHorasTitulo"), 6.0,
                                                       umaVez(m_titulo, [this] { return !m_f.porHora.empty(); }));
    titulos.setPrintIfEmpty(false);
    titulo(titulos, "QRTituloHoras", QStringLiteral("Pedidos por hora"), largura);
    // Computed at generation, as the number of hours changes with the figures: 12 hours need 6.0 +
    // 12 × 4.23 = 56.76 mm. The band is captured by reference and has to stay in place while the
    // report lives.
    titulos.setKeepRoom([this, &titulos] { return titulos.height() + altura * double(m_f.porHora.size()); });

    TQRSubDetail& band = QrFechamento->addSubDetail(QStringLiteral("SubHoras"), altura, linhas(m_hora, m_f.porHora));
    band.setPrintIfEmpty(false);
    const auto atual = [this] { return m_f.porHora.at(size_t(m_hora)); };
    band.addDBText(QStringLiteral("QRHora"), [atual] {
        // Hour 8 prints as "08h"; the row of orders without a time, hour −1, as "--".
        const int h = atual().hora;
        return h < 0 ? QStringLiteral("--") : QStringLiteral("%1h").arg(h, 2, 10, QLatin1Char('0'));
    }, {lado, 0.2, 4 * caractere, 3.97}, Placement::BoxLeft, regular);
    // The span is a share of the shape's box: with 20 orders in the busiest hour, an hour of 5
    // fills it from 0 to 0.25. The largest is sought again for each row, which is cheap for so few
    // hours and needs no stored value to keep up to date.
    band.addShape(QStringLiteral("QRBarraHora"), [this, atual] {
        int maior = 0;
        for (const auto& h : m_f.porHora)
            maior = std::max(maior, h.pedidos);
        return BlockSpan{0, fracao(atual().pedidos, maior)};
    }, {barraEsq, (altura - barra) / 2, barraLarg, barra});
    band.addDBText(QStringLiteral("QRPedidosHora"), [atual] { return inteiro(atual().pedidos); }, {qtdeEsq, 0.2, qtdeLarg, 3.97},
                   Placement::BoxRight, regular)
        .setFit(TextFit::Whole);
    band.addDBText(QStringLiteral("QRValorHora"), [atual] { return dinheiro(atual().valor); }, {valorEsq, 0.2, valorLarg, 3.97},
                   Placement::BoxRight, regular)
        .setFit(TextFit::Whole);
}

// For a range, the value of each day against the best day, the average per day drawn across
// them as a line.
void TRelatorioFechamento::dias(double largura)
{
    const double barraEsq = lado + 6 * caractere, barraLarg = largura * 0.62 - barraEsq;
    const double valorEsq = largura * 0.63, valorLarg = largura * 0.36;
    // Starts from 0, so a range without any value gives 0, and fracao then draws no bar instead of
    // dividing by zero.
    const auto maior = [this] {
        qint64 m = 0;
        for (const auto& d : m_f.porDia)
            m = std::max(m, d.valor);
        return m;
    };

    // porDia is empty for a single day, so neither this heading nor the rows below print then.
    TQRSubDetail& titulos = QrFechamento->addSubDetail(QStringLiteral("SubDiasTitulo"), 6.0,
                                                       umaVez(m_titulo, [this] { return !m_f.porDia.empty(); }));
    titulos.setPrintIfEmpty(false);
    titulos.addDBText(QStringLiteral("QRTituloDias"), [this] {
        return QStringLiteral("Valor por dia (média %1)").arg(dinheiro(m_f.mediaPorDia()));
    }, {lado, 1.0, largura - 2 * lado, linha}, Placement::BoxLeft, bold);
    titulos.setKeepRoom([this, &titulos] { return titulos.height() + altura * double(m_f.porDia.size()); });

    TQRSubDetail& band = QrFechamento->addSubDetail(QStringLiteral("SubDias"), altura, linhas(m_dia, m_f.porDia));
    band.setPrintIfEmpty(false);
    const auto atual = [this] { return m_f.porDia.at(size_t(m_dia)); };
    band.addDBText(QStringLiteral("QRDia"), [atual] { return atual().dia.toString(QStringLiteral("dd/MM")); },
                   {lado, 0.2, 6 * caractere, 3.97}, Placement::BoxLeft, regular);
    band.addShape(QStringLiteral("QRBarraDia"), [atual, maior] { return BlockSpan{0, fracao(atual().valor, maior())}; },
                  {barraEsq, (altura - barra) / 2, barraLarg, barra});
    // The average's line runs through every row, so the rows draw it as one line down the chart.
    const double mediaCaixa = barraLarg + mediaLargura; // room for the line at the best day's end
    // The scaling by barraLarg / mediaCaixa makes up for the box being wider than the bars, so the
    // line begins exactly where a bar of the average's value would end. With bars of 100 mm and an
    // average half the best day, it starts at 0.5 × 100 / 100.4 = 0.498 of the box, which is 50
    // mm. An average equal to the best day ends at 1, still inside.
    band.addShape(QStringLiteral("QRMediaDia"), [this, maior, barraLarg, mediaCaixa] {
        const double at = fracao(m_f.mediaPorDia(), maior()) * barraLarg / mediaCaixa;
        return BlockSpan{at, at + mediaLargura / mediaCaixa};
    }, {barraEsq, 0, mediaCaixa, altura});
    band.addDBText(QStringLiteral("QRValorDia"), [atual] { return dinheiro(atual().valor); }, {valorEsq, 0.2, valorLarg, 3.97},
                   Placement::BoxRight, regular)
        .setFit(TextFit::Whole);
}
