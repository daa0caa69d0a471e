/*
 * Builds the main window in code and runs its order list. One query feeds the grid through a data
 * source: the filter buttons replace its SQL and reopen it, while refreshList reopens it with the
 * text unchanged. Nothing is read at construction; the first load waits for activation, when the
 * client lookup is given its table. The handlers for the order commands are in
 * PrincipalCommands.cpp and share this query, taking the order number from its current row and
 * calling refreshList after a change.
 */
#include "desk/Principal.h"
#include "desk/PrincipalKeys.h"

#include "app/Global.h"
#include "data/base.h"
#include "desk/PrincipalLigacao.h"
#include "desk/TeclasFechamento.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "registers/Clientes.h"
#include "registers/Produtos.h"

#include <QDate>
#include <QLabel>

// The constructor does not set this, so code that runs during construction, such as
// addPrincipalKeys and installCallCard, takes the window as an argument instead.
TfmPrincipal* fmPrincipal = nullptr;

namespace {

// The grid's columns alternate between aqua with aqua and white with silver, which sets
// neighbouring columns apart.
const QColor aqua(0x00, 0xFF, 0xFF);
const QColor silver(0xC0, 0xC0, 0xC0);
const QColor white(Qt::white);

using ui::makeSpeedButton;

}

// The order of the calls matters: buildList makes the data source that buildPanels hands to the
// grid, and the key and call card set-up then uses the buttons, labels and grid that buildPanels
// made.
TfmPrincipal::TfmPrincipal(QWidget* parent) : ui::TForm(parent)
{
    // Registers the compiled-in resources, which a static library does not do by itself. It comes
    // before buildPanels, where Image1 loads :/logo.gif.
    Q_INIT_RESOURCE(resources);
    setObjectName(QStringLiteral("fmPrincipal"));
    setWindowTitle(QStringLiteral(":::::::::      Vorquell System"));
    // Set before buildPanels, which copies this font to the grid's titles through font().
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::Dialog);
    setPosition(Position::ScreenCenter);
    setClientSize(612, 433);
    buildList();
    buildPanels();
    addPrincipalKeys(this);
    installCallCard(*this);
    instalarTeclasFechamento(this);
}

// Gives the query its text and fields but does not open it; the first Open comes from FormActivate
// or a filter button.
void TfmPrincipal::buildList()
{
    QueryPedidos = new db::TQuery(this, QStringLiteral("QueryPedidos"));
    QueryPedidos->DatabaseName = QStringLiteral("BDVorquell");
    QueryPedidos->SQL.Add(QStringLiteral("Select * From Pedidos"));
    QueryPedidosNumero = new db::TIntegerField(QueryPedidos, "Numero");
    QueryPedidosData = new db::TDateField(QueryPedidos, "Data");
    QueryPedidosHora = new db::TTimeField(QueryPedidos, "Hora");
    QueryPedidosCliente = new db::TIntegerField(QueryPedidos, "Cliente");
    QueryPedidosValor = new db::TCurrencyField(QueryPedidos, "Valor");
    QueryPedidosSituacao = new db::TBooleanField(QueryPedidos, "Situacao");
    // A lookup field, not a column of Pedidos: an order whose Cliente is 12 shows the Nome of the
    // client whose Codigo is 12. The table searched is set only in FormActivate.
    QueryPedidosNome = new db::TStringField(QueryPedidos, "Nome", 20);
    QueryPedidosNome->FieldKind = db::TFieldKind::fkLookup;
    QueryPedidosNome->KeyFields = QStringLiteral("Cliente");
    QueryPedidosNome->LookupKeyFields = QStringLiteral("Codigo");
    QueryPedidosNome->LookupResultField = QStringLiteral("Nome");
    // Filled in by QueryPedidosCalcFields from Situacao, so the grid shows words instead of a
    // boolean.
    QueryPedidosXSituacao = new db::TStringField(QueryPedidos, "XSituacao", 50);
    QueryPedidosXSituacao->FieldKind = db::TFieldKind::fkCalculated;
    QueryPedidosXSituacao->DisplayWidth = 10;
    QueryPedidos->OnCalcFields = [this](db::TDataSet& ds) { QueryPedidosCalcFields(ds); };
    dsQPedidos = new db::TDataSource(QueryPedidos, QStringLiteral("dsQPedidos"));
    dsQPedidos->setParent(this);
}

// Makes the widgets from the outer panels inwards, since each one needs its parent first, and
// connects the buttons last.
void TfmPrincipal::buildPanels()
{
    using ui::Glyph;
    Panel1 = new ui::TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->dockTo(ui::Align::Top, 65);
    Label1 = new QLabel(QStringLiteral("Vorquell System"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(ui::designFont(QStringLiteral("Arial"), 29, true));
    Label1->move(16, 16);
    // Measured after the large font is set; the call card's state line starts 16 pixels past this
    // label's right edge, so the size must be final here.
    Label1->adjustSize();
    lbConexao = new QLabel(Panel1);
    lbConexao->setObjectName(QStringLiteral("lbConexao"));
    lbConexao->setWordWrap(true);
    // A label does not paint its own background by default; without this the pale yellow set below
    // would not show.
    lbConexao->setAutoFillBackground(true);
    QPalette notice = lbConexao->palette();
    notice.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    notice.setColor(QPalette::WindowText, Qt::black);
    lbConexao->setPalette(notice);
    lbConexao->setMargin(2);
    lbConexao->setGeometry(336, 6, 270, 53);
    // Stays hidden until showConnectionNotice has a text for it.
    lbConexao->hide();

    Panel2 = new ui::TPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->dockTo(ui::Align::Bottom, 57);
    btNovo = makeSpeedButton(Panel2, "btNovo", QStringLiteral("&Novo Pedido"), Glyph::New, {8, 5, 105, 22});
    btAltera = makeSpeedButton(Panel2, "btAltera", QStringLiteral("&Altera Pedido"), Glyph::Edit, {8, 29, 105, 22});
    btLibera = makeSpeedButton(Panel2, "btLibera", QStringLiteral("&Libera Pedido"), Glyph::Release, {120, 5, 105, 22});
    btImprime = makeSpeedButton(Panel2, "btImprime", QStringLiteral("&Imprime Pedido"), Glyph::Print, {120, 29, 105, 22});
    btElimina = makeSpeedButton(Panel2, "btElimina", QStringLiteral("&Elimina  Pedido"), Glyph::Delete, {232, 29, 105, 22});
    Panel5 = new ui::TPanel(Panel2);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setBorderSingle(true);
    Panel5->setGeometry(440, 4, 167, 49);
    // The caption has no Alt letter; addPrincipalKeys puts Alt+F4 on this button instead.
    btFim = makeSpeedButton(Panel5, "btFim", QStringLiteral("Finaliza"), Glyph::Exit, {8, 7, 145, 31},
                        ui::TSpeedButton::GlyphSide::Right);

    Panel3 = new ui::TPanel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setBevelInner(ui::TPanel::Bevel::Lowered);
    Panel3->setBevelWidth(2);
    Panel3->setBorderSingle(true);
    Panel3->dockTo(ui::Align::Client);

    Panel4 = new ui::TPanel(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->dockTo(ui::Align::Right, 172);
    DBGrid1 = new ui::TDBGrid(Panel3, QStringLiteral("DBGrid1"));
    // Takes what Panel4 leaves of Panel3: at most 612 - 172 = 440 pixels across, less the borders,
    // for columns that add up to 388.
    ui::dock(DBGrid1, ui::Align::Client);
    DBGrid1->setFont(ui::designFont(QStringLiteral("Arial"), 9));
    DBGrid1->setTitleFont(font());
    DBGrid1->setDataSource(dsQPedidos);
    // Columns are tied to fields by name. Cliente and Situacao get no column, but the query still
    // needs them for Nome and XSituacao.
    DBGrid1->addColumn("Numero", QStringLiteral("Nº Pedido"), 60, aqua, aqua);
    DBGrid1->addColumn("Data", QStringLiteral("Data"), 60, white, silver);
    DBGrid1->addColumn("Hora", QStringLiteral("Hora"), 50, aqua, aqua);
    DBGrid1->addColumn("Nome", QStringLiteral("Nome"), 90, white, silver);
    DBGrid1->addColumn("Valor", QStringLiteral("Valor"), 60, aqua, aqua);
    DBGrid1->addColumn("XSituacao", QStringLiteral("Situação"), 68, white, silver);

    Image1 = new QLabel(Panel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(3, 1, 180, 94);
    Image1->setPixmap(QPixmap(QStringLiteral(":/logo.gif")));
    // Stretches the picture to the label's 180 by 94, whatever its own size.
    Image1->setScaledContents(true);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    btTodos = makeSpeedButton(Panel4, "btTodos", QStringLiteral("Pedidos    -     &Geral"), Glyph::All, {11, 103, 150, 25});
    btPendentes = makeSpeedButton(Panel4, "btPendentes", QStringLiteral("&Pedidos Pendentes"), Glyph::Pending, {11, 128, 150, 25});
    Panel6 = new ui::TPanel(Panel4);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setGeometry(8, 160, 160, 57);
    btDia = makeSpeedButton(Panel6, "btDia", QStringLiteral("&Todos Pedidos do Dia"), Glyph::Day, {4, 5, 153, 25});
    // This date serves both btDia and the F8 closing report.
    DateTimePicker1 = new ui::TDateTimePicker(Panel6);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setGeometry(3, 33, 155, 19);
    DateTimePicker1->setFont(ui::designFont(QStringLiteral("Small Fonts"), 9));
    btProdutos = makeSpeedButton(Panel4, "btProdutos", QStringLiteral("Manutenção Produtos"), Glyph::Products, {8, 241, 153, 25});
    btClientes = makeSpeedButton(Panel4, "btClientes", QStringLiteral("Manutenção Clientes"), Glyph::Clients, {8, 268, 153, 25});

    connect(btTodos, &QToolButton::clicked, this, ui::guarded([this](bool) { btTodosClick(); }));
    connect(btPendentes, &QToolButton::clicked, this, ui::guarded([this](bool) { btPendentesClick(); }));
    connect(btDia, &QToolButton::clicked, this, ui::guarded([this](bool) { btDiaClick(); }));
    connect(btFim, &QToolButton::clicked, this, ui::guarded([this](bool) { btFimClick(); }));
    connect(btProdutos, &QToolButton::clicked, this, ui::guarded([this](bool) { btProdutosClick(); }));
    connect(btClientes, &QToolButton::clicked, this, ui::guarded([this](bool) { btClientesClick(); }));
    // Connects the five order buttons of Panel2, which must exist by now.
    connectCommands();
}

// Reopening also picks up rows changed through tbPedidos, which this separate query would not show
// by itself. After btDiaClick it lists the day bound at that click, even if the picker has moved
// since.
void TfmPrincipal::refreshList()
{
    QueryPedidos->Close();
    QueryPedidos->Open();
}

// The list's lookup reads the data module's clients, which exist only once the whole program
// is built: the first activation comes after that. A database refused at the start was reported
// then; the list stays empty rather than repeat the box at every activation.
void TfmPrincipal::FormActivate()
{
    // Set before the query opens, so that the names can be found as the rows are read.
    QueryPedidosNome->LookupDataSet = Dados->tbClientes;
    if (!Dados->BancodeDados->Refused())
        refreshList();
    // Each activation puts the picker back on today; the filter in force on the list is not
    // touched.
    DateTimePicker1->setDate(QDate::currentDate());
    showConnectionNotice();
}

void TfmPrincipal::showConnectionNotice()
{
    // The connection is asked for its notice only while connected; otherwise the text is empty and
    // the label is hidden.
    const QString notice = Dados->BancodeDados->Connected() ? Dados->BancodeDados->connection().notice() : QString();
    lbConexao->setText(notice);
    lbConexao->setVisible(!notice.isEmpty());
}

// Drops any filter by restoring the text that buildList started with.
void TfmPrincipal::btTodosClick()
{
    QueryPedidos->Close();
    QueryPedidos->SQL.Clear();
    QueryPedidos->SQL.Add(QStringLiteral("Select * From Pedidos"));
    QueryPedidos->Open();
}

void TfmPrincipal::btPendentesClick()
{
    QueryPedidos->Close();
    QueryPedidos->SQL.Clear();
    QueryPedidos->SQL.Add(QStringLiteral("Select * From Pedidos"));
    // In SQL a null never equals False, so the second test is needed to keep orders whose Situacao
    // was never set; startNewOrder does not set it. Once btLiberaClick stores True, the order
    // leaves this list at the next refresh.
    QueryPedidos->SQL.Add(QStringLiteral("WHERE Situacao=False or Situacao Is Null"));
    QueryPedidos->Open();
}

// Lists the orders of the picker's day, read once at the click.
void TfmPrincipal::btDiaClick()
{
    QueryPedidos->Close();
    QueryPedidos->SQL.Clear();
    QueryPedidos->SQL.Add(QStringLiteral("Select * From Pedidos"));
    QueryPedidos->SQL.Add(QStringLiteral("WHERE Data=:DataPedido"));
    // Bound after the text that names the parameter and before Open, which needs its value.
    // Passing a date rather than text avoids any question of date format.
    QueryPedidos->ParamByName(QStringLiteral("DataPedido"))->setAsDate(DateTimePicker1->date());
    QueryPedidos->Open();
}

// Works on the row being calculated, through the window's own field pointers, so the data set
// argument is not needed.
void TfmPrincipal::QueryPedidosCalcFields(db::TDataSet&)
{
    QueryPedidosXSituacao->setAsString(QueryPedidosSituacao->AsBoolean() ? QStringLiteral("LIBERADO")
                                                                         : QStringLiteral("em ABERTO"));
}

void TfmPrincipal::btFimClick() { close(); }

void TfmPrincipal::btProdutosClick() { fmProdutos->showModal(); }

void TfmPrincipal::btClientesClick()
{
    // Tells the clients window who called it, so it must be set before showing. The order window
    // sets PEDIDOS instead and looks for CONFIRMOU afterwards; here no answer is read.
    Chamada = QStringLiteral("PRINCIPAL");
    fmClientes->showModal();
}
