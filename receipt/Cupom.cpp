#include "receipt/Cupom.h"

#include "data/base.h"
#include "platform/report/escpos/DeskPrinter.h"
#include "platform/ui/Application.h"

TFmCupom* FmCupom = nullptr;

using report::ItemFont;
using report::Placement;
using report::TQRBand;
using report::TextFit;

namespace {

const ItemFont regular{QStringLiteral("Courier New"), 8, false};
const ItemFont bold{QStringLiteral("Courier New"), 8, true};
const ItemFont heading{QStringLiteral("Courier New"), 10, true};

// Numbers and amounts print whole (TextFit::Whole): cut after its last digit that fits, an
// amount reads as another, believable one. Names, addresses and descriptions keep the one-line
// rule of whole words.

// The rules are rows of hyphens: nothing on the receipt draws a line.
const QString rule(50, u'-');

// The field's text on the current row when the band prints. Dados is looked up then too, so
// the receipt always reads the data module of the moment.
template <class Field>
std::function<QString()> fieldText(Field* TDados::*field)
{
    return [field] { return (Dados->*field)->DisplayText(); };
}

// The shop's data as the receipt prints it.
QString shop(db::TStringField* TDados::*field) { return (Dados->*field)->AsString().trimmed(); }

bool shopNamed() { return !shop(&TDados::tbLojaNome).isEmpty(); }
bool shopReachable() { return !shop(&TDados::tbLojaEndereco).isEmpty() || !shop(&TDados::tbLojaTelefone).isEmpty(); }

void dateTimeAndRule(TQRBand& band, double top, double ruleTop)
{
    band.addLabel(QStringLiteral("QRLabel10"), QStringLiteral("Data/Hora"), {1.59, top, 0, 3.97}, Placement::TextLeft,
                  regular);
    band.addSysData(QStringLiteral("QRSysData1"), {21.17, top, 0, 4.50}, Placement::TextLeft, bold);
    band.addLabel(QStringLiteral("QRLabel3"), rule, {1.85, ruleTop, 92.87, 3.97}, Placement::BoxCentredTextCentred,
                  regular);
}

// The heading as designed while the shop has told nothing of itself.
void titleBand(TQRBand& band)
{
    band.setPrintWhen([] { return !shopNamed() && !shopReachable(); });
    band.addLabel(QStringLiteral("QRLabel4"), QStringLiteral("(NOME DA EMPRESA)"), {0, 1.59, 0, 4.50},
                  Placement::TextCentredOnBand, heading);
    dateTimeAndRule(band, 5.82, 10.32);
}

// The shop's name in its place, boxed so that a long one keeps to the paper, and below it the
// address and the telephone when the shop has given them.
void shopTitleBands(TQRBand& title)
{
    const auto name = [](TQRBand& band) {
        band.addDBText(QStringLiteral("QRLabel4"), [] { return shopNamed() ? shop(&TDados::tbLojaNome) : QStringLiteral("(NOME DA EMPRESA)"); },
                       {0, 1.59, 96.57, 4.50},
                       Placement::BoxCentredTextCentred, heading);
    };
    TQRBand& named = title.addChild(QStringLiteral("ChildBand1"), 14.55);
    named.setPrintWhen([] { return shopNamed() && !shopReachable(); });
    name(named);
    dateTimeAndRule(named, 5.82, 10.32);

    TQRBand& reachable = title.addChild(QStringLiteral("ChildBand2"), 22.49);
    reachable.setPrintWhen(shopReachable);
    name(reachable);
    reachable.addDBText(QStringLiteral("QRLoja1"), [] { return shop(&TDados::tbLojaEndereco); },
                        {0, 5.82, 92.87, 3.97}, Placement::BoxCentredTextCentred, regular);
    reachable.addDBText(QStringLiteral("QRLoja2"), [] {
        const QString telefone = shop(&TDados::tbLojaTelefone);
        return telefone.isEmpty() ? telefone : QStringLiteral("Tel. ") + telefone;
    }, {0, 9.79, 92.87, 3.97}, Placement::BoxCentredTextCentred, regular);
    dateTimeAndRule(reachable, 13.76, 18.26);
}

void orderBand(TQRBand& band)
{
    band.addDBText(QStringLiteral("QRDBText6"), fieldText(&TDados::tbPedidosNumero), {29.63, 1.06, 19.31, 4.50},
                   Placement::BoxRight, bold)
        .setFit(TextFit::Whole);
    band.addLabel(QStringLiteral("QRLabel5"), QStringLiteral("Nº do Pedido"), {1.59, 1.59, 0, 3.97},
                  Placement::TextLeft, regular);
    band.addLabel(QStringLiteral("QRLabel6"), QStringLiteral("Cliente"), {1.59, 6.35, 0, 3.97}, Placement::TextLeft,
                  regular);
    band.addDBText(QStringLiteral("QRDBText7"), fieldText(&TDados::tbPedidosNomeCliente),
                   {29.63, 6.88, 63.76, 4.50}, Placement::BoxLeft, bold);
    band.addLabel(QStringLiteral("QRLabel7"), QStringLiteral("Telefone"), {1.59, 10.85, 0, 3.97},
                  Placement::TextLeft, regular);
    band.addDBText(QStringLiteral("QRDBText8"), fieldText(&TDados::tbPedidosTelefoneCliente),
                   {29.63, 11.11, 63.76, 4.50}, Placement::BoxLeft, bold);
    band.addLabel(QStringLiteral("QRLabel8"), QStringLiteral("Endereço"), {1.59, 15.35, 0, 3.97},
                  Placement::TextLeft, regular);
    band.addDBText(QStringLiteral("QRDBText9"), fieldText(&TDados::tbPedidosEndereco), {29.63, 15.35, 63.76, 4.50},
                   Placement::BoxLeft, bold);
    band.addDBText(QStringLiteral("QRDBText5"), fieldText(&TDados::tbPedidosValor), {76.20, 20.11, 19.31, 4.50},
                   Placement::BoxRight, bold)
        .setFit(TextFit::Whole);
    band.addLabel(QStringLiteral("QRLabel9"), QStringLiteral("Total do Pedido"), {35.45, 20.64, 0, 3.97},
                  Placement::TextLeft, regular);
    band.addLabel(QStringLiteral("QRLabel11"), QStringLiteral("Produto"), {1.59, 28.58, 0, 3.97},
                  Placement::TextLeft, regular);
    band.addLabel(QStringLiteral("QRLabel12"), QStringLiteral("Qtde"), {35.45, 28.58, 0, 3.97}, Placement::TextLeft,
                  regular);
    band.addLabel(QStringLiteral("QRLabel13"), QStringLiteral("Preço Unit"), {50.27, 28.58, 0, 3.97},
                  Placement::TextLeft, regular);
    band.addLabel(QStringLiteral("QRLabel14"), QStringLiteral("Total"), {82.02, 28.58, 0, 3.97},
                  Placement::TextLeft, regular);
}

void itemLineBand(TQRBand& band)
{
    band.addDBText(QStringLiteral("QRDBText1"), fieldText(&TDados::tbItensDescricao), {1.32, 0.53, 33.60, 4.50},
                   Placement::BoxLeft, regular);
    band.addDBText(QStringLiteral("QRDBText2"), fieldText(&TDados::tbItensQuantidade), {35.98, 0.53, 8.73, 4.50},
                   Placement::BoxRight, regular)
        .setFit(TextFit::Whole);
    band.addLabel(QStringLiteral("QRLabel15"), QStringLiteral("x"), {46.57, 0.53, 0, 4.50}, Placement::TextLeft,
                  regular);
    band.addDBText(QStringLiteral("QRDBText3"), fieldText(&TDados::tbItensPreco), {50.80, 0.53, 19.31, 4.50},
                   Placement::BoxRight, regular)
        .setFit(TextFit::Whole);
    band.addLabel(QStringLiteral("QRLabel16"), QStringLiteral("="), {71.97, 0.53, 0, 4.50}, Placement::TextLeft,
                  regular);
    band.addDBText(QStringLiteral("QRDBText4"), fieldText(&TDados::tbItensTotal), {76.20, 0.53, 19.31, 4.50},
                   Placement::BoxRight, regular)
        .setFit(TextFit::Whole);
}

void closingBand(TQRBand& band)
{
    band.addLabel(QStringLiteral("QRLabel18"), rule, {1.85, 0.26, 92.87, 3.97}, Placement::BoxCentredTextCentred,
                  regular);
    band.addLabel(QStringLiteral("QRLabel17"), QStringLiteral("agradecemos a preferência"), {0, 3.70, 0, 3.97},
                  Placement::TextCentredOnBand, regular);
}

report::PageSettings receiptPaper()
{
    report::PageSettings page;
    page.paperWidth = 101.6;
    page.paperLength = 210.06;
    page.topMargin = page.bottomMargin = page.leftMargin = page.rightMargin = 2.54;
    page.bandWidth = 96.57;
    return page;
}

}

TFmCupom::TFmCupom(QWidget* parent)
    : QWidget(parent), QrCupom(new report::TQuickRep(this)), m_deskPrinter(new escpos::DeskPrinter(this))
{
    setObjectName(QStringLiteral("FmCupom"));
    QrCupom->setObjectName(QStringLiteral("QrCupom"));
    QrCupom->setPage(receiptPaper());
    // Bound to no table of its own, the receipt still prints its title and order block once.
    QrCupom->setPrintIfEmpty(true);
    // The print queue's record names the order each receipt was printed for.
    QrCupom->setJobName([] { return QStringLiteral("Pedido ") + Dados->tbPedidosNumero->DisplayText(); });
    QrCupom->setErrorHandler(&ui::TApplication::handleException);

    TQRBand& title = QrCupom->addTitleBand(QStringLiteral("TitleBand1"), 14.55);
    titleBand(title);
    shopTitleBands(title);
    orderBand(QrCupom->addDetailBand(QStringLiteral("DetailBand1"), 33.87));
    // tbItens is the detail of tbPedidos, so its rows are the current order's lines.
    report::TQRSubDetail& lines = QrCupom->addSubDetail(
        QStringLiteral("QRSubDetail1"), 5.56,
        {[] { Dados->tbItens->First(); }, [] { return Dados->tbItens->Eof(); }, [] { Dados->tbItens->Next(); }});
    lines.setPrintIfEmpty(false);
    itemLineBand(lines);
    closingBand(lines.addFooter(QStringLiteral("GroupFooterBand1"), 10.58));

    // A thermal printer in text mode prints the order's total large.
    m_deskPrinter->setEmphasised({QStringLiteral("QRDBText5")});
    m_deskPrinter->setErrorHandler(&ui::TApplication::handleException);
    QrCupom->setDirectPrint([printer = m_deskPrinter](const auto& pages) { return printer->print(pages); });
}

// The shop's data is read anew: another desk may have changed it since this one last did.
void TFmCupom::showReceipt()
{
    if (Dados->tbLoja->Active())
        Dados->tbLoja->Refresh();
    QrCupom->preview();
}

report::PageModel TFmCupom::generate() const
{
    return QrCupom->generate();
}
