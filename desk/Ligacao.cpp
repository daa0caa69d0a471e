/*
 * Shows a caller's client record and last orders, working as a cascade. A number enters through
 * abrir, chamada or Enter in the telephone and goes to pesquisar, which fills the client list;
 * mostrarCliente then reads the chosen client's history, mostrarItens the lines of the chosen
 * order, and atualizarComandos sets the buttons. Choosing a row by hand enters the same cascade
 * further down. Rows are matched to m_clientes and m_historico.ultimos by position, so the lists
 * must keep the order they were filled in. Dados must exist and be connected before a number with
 * digits is searched.
 */
#include "desk/Ligacao.h"

#include "data/Telefone.h"
#include "data/base.h"
#include "platform/db/Formats.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Panel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QTreeWidget>

TfmLigacao* fmLigacao = nullptr;

namespace {

QTreeWidget* makeList(QWidget* parent, const char* name, const QStringList& titles, const QList<int>& widths, QRect at)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    // The labels create the columns, so they come before the widths, which are given in the same
    // order.
    list->setHeaderLabels(titles);
    for (int c = 0; c < widths.size(); ++c)
        list->setColumnWidth(c, widths[c]);
    list->setGeometry(at);
    return list;
}

}

TfmLigacao::TfmLigacao(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("fmLigacao"));
    setWindowTitle(QStringLiteral("Ligação"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::Dialog);
    setPosition(Position::MainFormCenter);
    setClientSize(600, 400);
    // The order matters: buildLists puts edTelefone in the tab order, and connectCommands needs
    // the widgets of both.
    buildPanels();
    buildLists();
    connectCommands();
}

void TfmLigacao::buildPanels()
{
    PainelTelefone = ui::makePanel(this, "PainelTelefone", ui::Align::Top, 33);
    lbTelefone = ui::makeLabel(PainelTelefone, "lbTelefone", QStringLiteral("Telefone"), {8, 9});
    edTelefone = new QLineEdit(PainelTelefone);
    edTelefone->setObjectName(QStringLiteral("edTelefone"));
    edTelefone->setGeometry(60, 5, 150, 21);
    // A longer number from the line is cut to 30 characters here, though chamada searches the
    // whole of it; pressing Enter afterwards searches the text as shown.
    edTelefone->setMaxLength(30);
    lbLinha = ui::makeLabel(PainelTelefone, "lbLinha", QString(), {220, 9});
    lbLinha->setFixedWidth(370);

    PainelComandos = ui::makePanel(this, "PainelComandos", ui::Align::Bottom, 41);
    btNovoPedido = ui::makeSpeedButton(PainelComandos, "btNovoPedido", QStringLiteral("Novo &Pedido"), ui::Glyph::New, {8, 9, 120, 22});
    btRepetir = ui::makeSpeedButton(PainelComandos, "btRepetir", QStringLiteral("&Repetir Último"), ui::Glyph::All, {134, 9, 120, 22});
    btNovoCliente = ui::makeSpeedButton(PainelComandos, "btNovoCliente", QStringLiteral("Novo &Cliente"), ui::Glyph::NewClient, {260, 9, 120, 22});
    btFechar = ui::makeSpeedButton(PainelComandos, "btFechar", QStringLiteral("&Fechar"), ui::Glyph::Exit, {500, 9, 90, 22});
}

// Everything here is placed by hand between the two panels. The upper one ends at 33 and the lower
// one starts at 400 - 41 = 359, which leaves lbAviso, at 342, a strip of 17 pixels. A change to
// the form's size or to a panel's height has to be carried over to these positions.
void TfmLigacao::buildLists()
{
    lvClientes = makeList(this, "lvClientes", {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Endereço"), QStringLiteral("Telefone")},
                          {55, 200, 200, 100}, {8, 38, 584, 86});
    lbResumo = ui::makeLabel(this, "lbResumo", QString(), {8, 130});
    lbResumo->setFixedWidth(584);
    lvPedidos = makeList(this, "lvPedidos", {QStringLiteral("Nº Pedido"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Valor"), QStringLiteral("Situação")},
                         {52, 68, 56, 64, 62}, {8, 148, 310, 190});
    lvItens = makeList(this, "lvItens", {QStringLiteral("Produto"), QStringLiteral("Qtde."), QStringLiteral("Preço"), QStringLiteral("Total")},
                       {104, 40, 62, 62}, {322, 148, 270, 190});
    lbAviso = ui::makeLabel(this, "lbAviso", QString(), {8, 342});
    lbAviso->setFixedWidth(584);
    QPalette red = lbAviso->palette();
    red.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    lbAviso->setPalette(red);
    setTabOrder(edTelefone, lvClientes);
    setTabOrder(lvClientes, lvPedidos);
    setTabOrder(lvPedidos, lvItens);
}

void TfmLigacao::connectCommands()
{
    connect(edTelefone, &QLineEdit::returnPressed, this, ui::guarded([this] { edTelefoneEnter(); }));
    // currentItemChanged also fires when code clears or fills a list, not just for the mouse and
    // the arrow keys; that is why pesquisar and mostrarCliente block signals while they do so.
    connect(lvClientes, &QTreeWidget::currentItemChanged, this, ui::guarded([this](QTreeWidgetItem*, QTreeWidgetItem*) { mostrarCliente(); }));
    connect(lvPedidos, &QTreeWidget::currentItemChanged, this, ui::guarded([this](QTreeWidgetItem*, QTreeWidgetItem*) { mostrarItens(); }));
    connect(btNovoPedido, &QToolButton::clicked, this, ui::guarded([this](bool) { btNovoPedidoClick(); }));
    connect(btRepetir, &QToolButton::clicked, this, ui::guarded([this](bool) { btRepetirClick(); }));
    connect(btNovoCliente, &QToolButton::clicked, this, ui::guarded([this](bool) { btNovoClienteClick(); }));
    connect(btFechar, &QToolButton::clicked, this, ui::guarded([this](bool) { btFecharClick(); }));
}

void TfmLigacao::abrir()
{
    edTelefone->clear();
    lbLinha->clear();
    // Searching for nothing is how the card is emptied: no clients, hence no history, no lines and
    // the order buttons disabled.
    pesquisar(QString());
    setWindowTitle(QStringLiteral("Ligação"));
    mostrar(true);
    edTelefone->setFocus();
}

// `livre` has to be worked out before mostrar, since showing the card can change the active
// window. While another program is in front, activeWindow is null, so with a parent window the
// card does not take the keyboard. A reason for a missing number is shown in place of the name.
void TfmLigacao::chamada(const QString& numero, const QString& nome, const QString& semNumero)
{
    // The keyboard stays where the operator is typing: an order, a register, a question.
    const bool livre = !QApplication::activeModalWidget()
                       && (QApplication::activeWindow() == parentWidget() || QApplication::activeWindow() == this);
    edTelefone->setText(numero);
    lbLinha->setText(semNumero.isEmpty() ? nome : semNumero);
    // Setting the text does not emit returnPressed, so the search is called directly.
    pesquisar(numero);
    mostrar(livre);
    // With a client found the arrow keys can choose at once; otherwise the number is ready to be
    // corrected.
    if (livre)
        (m_clientes.isEmpty() ? static_cast<QWidget*>(edTelefone) : lvClientes)->setFocus();
}

// Not taking the keyboard: some platforms activate every window shown whatever it asks, so for
// a moment the keyboard is handed back to the window that had it, wherever it went.
void TfmLigacao::mostrar(bool tomarTeclado)
{
    // Set on each showing, and before show() reads it, because the same window serves both ways
    // and would otherwise keep the last setting.
    setAttribute(Qt::WA_ShowWithoutActivating, !tomarTeclado);
    // Taken before the card shows, while the old window is still the active one. The QPointer
    // turns null if that window is destroyed in the meantime.
    const QPointer<QWidget> keeps = tomarTeclado ? nullptr : QApplication::activeWindow();
    show();
    raise();
    if (tomarTeclado) {
        activateWindow();
        return;
    }
    if (!keeps)
        return;
    // This object is the context of the connection: deleting it after 500 ms ends the handing
    // back, and as a child of the card it cannot outlive it.
    auto* handingBack = new QObject(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, handingBack, [keeps](QWindow* now) {
        if (keeps && keeps->isVisible() && now != keeps->windowHandle())
            keeps->activateWindow();
    });
    QTimer::singleShot(500, handingBack, &QObject::deleteLater);
}

void TfmLigacao::edTelefoneEnter()
{
    pesquisar(edTelefone->text());
    // With no match the focus stays in the telephone, to type another.
    if (!m_clientes.isEmpty())
        lvClientes->setFocus();
}

void TfmLigacao::pesquisar(const QString& numero)
{
    // Kept as written, not as digits: it goes in the title, becomes a new client's telephone and
    // is searched again after an order. " (11) 3333-1111 " is kept as "(11) 3333-1111" and
    // searched as 1133331111.
    m_numero = numero.trimmed();
    setWindowTitle(m_numero.isEmpty() ? QStringLiteral("Ligação") : QStringLiteral("Ligação %1").arg(m_numero));
    // Each search wipes the notice, so btRepetirClick sets its own again after searching.
    lbAviso->clear();
    const QString digits = telefone::digitsOf(m_numero);
    m_clientes = digits.isEmpty() ? QList<ligacao::Cliente>{} : ligacao::clientesDoTelefone(*Dados->BancodeDados, digits);
    // m_clientes is already the new list while the old rows are still there. Unblocked, clearing
    // and selecting would run mostrarCliente in between; it is called once at the end instead,
    // also when nobody was found.
    const QSignalBlocker quiet(lvClientes);
    lvClientes->clear();
    for (const ligacao::Cliente& c : m_clientes)
        new QTreeWidgetItem(lvClientes, {QString::number(c.codigo), c.nome, c.endereco, c.telefone});
    if (!m_clientes.isEmpty())
        lvClientes->setCurrentItem(lvClientes->topLevelItem(0));
    else if (!digits.isEmpty())
        lbAviso->setText(QStringLiteral("Nenhum cliente com este telefone"));
    else if (!m_numero.isEmpty())
        lbAviso->setText(QStringLiteral("O número não tem algarismos"));
    mostrarCliente();
}

int TfmLigacao::clienteEscolhido() const
{
    const int row = lvClientes->currentItem() ? lvClientes->indexOfTopLevelItem(lvClientes->currentItem()) : -1;
    // The row's position is the index into m_clientes. 0 stands for no choice, so a client with
    // code 0 could not be chosen.
    return row >= 0 && row < m_clientes.size() ? m_clientes[row].codigo : 0;
}

void TfmLigacao::mostrarCliente()
{
    const int cliente = clienteEscolhido();
    // Without a client the history becomes empty, and the rest of the method then clears the card
    // by the same path.
    m_historico = cliente ? ligacao::historicoDoCliente(*Dados->BancodeDados, cliente) : ligacao::Historico{};
    const QSignalBlocker quiet(lvPedidos);
    lvPedidos->clear();
    for (const ligacao::Pedido& p : m_historico.ultimos)
        new QTreeWidgetItem(lvPedidos, {QString::number(p.numero), db::formatShortDate(p.data), db::formatLongTime(p.hora),
                                        db::formatCurrency(p.valor), p.liberado ? QStringLiteral("LIBERADO") : QStringLiteral("em ABERTO")});
    if (!cliente)
        lbResumo->clear();
    else if (m_historico.quantos == 0)
        lbResumo->setText(QStringLiteral("Nenhum pedido ainda"));
    else
        lbResumo->setText(QStringLiteral("%1 pedido(s) desde %2; os últimos:").arg(m_historico.quantos).arg(db::formatShortDate(m_historico.primeiro)));
    if (lvPedidos->topLevelItemCount())
        lvPedidos->setCurrentItem(lvPedidos->topLevelItem(0));
    // Called directly because signals are blocked; it also clears the lines of the previous client
    // when this one has no orders.
    mostrarItens();
    atualizarComandos();
}

void TfmLigacao::mostrarItens()
{
    lvItens->clear();
    const int row = lvPedidos->currentItem() ? lvPedidos->indexOfTopLevelItem(lvPedidos->currentItem()) : -1;
    // No order is chosen, as for a client without any: the list stays empty.
    if (row < 0 || row >= m_historico.ultimos.size())
        return;
    // A line whose product is gone shows its code instead, as "(excluído) 7". The total is worked
    // out here: 3 at 12.50 give 37.50.
    for (const ligacao::Item& i : ligacao::itensDoPedido(*Dados->BancodeDados, m_historico.ultimos[row].numero))
        new QTreeWidgetItem(lvItens, {i.produtoExiste ? i.descricao : QStringLiteral("(excluído) %1").arg(i.produto),
                                      QString::number(i.quantidade), db::formatCurrency(i.valor),
                                      db::formatCurrency(i.quantidade * i.valor)});
}

// Reads m_clientes, m_historico and m_numero, so it runs after they are set. A new client needs an
// empty result and at least one digit, and a new order needs a chosen client, so those two buttons
// are not enabled together.
void TfmLigacao::atualizarComandos()
{
    const bool cliente = clienteEscolhido() != 0;
    btNovoPedido->setEnabled(cliente);
    btRepetir->setEnabled(cliente && !m_historico.ultimos.isEmpty());
    btNovoCliente->setEnabled(m_clientes.isEmpty() && !telefone::digitsOf(m_numero).isEmpty());
}

void TfmLigacao::keyPressEvent(QKeyEvent* event)
{
    // Only a plain Escape closes the card; with a modifier it goes on to the form like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ui::guard([this] { btFecharClick(); });
        return;
    }
    ui::TForm::keyPressEvent(event);
}

void TfmLigacao::btFecharClick() { close(); }
