#include "registers/BuscaCliente.h"

#include "data/base.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Panel.h"
#include "platform/ui/dbaware/DBGrid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <utility>

TFmBuscaCli* FmBuscaCli = nullptr;

namespace {

const QColor navy(0x00, 0x00, 0x80);
const QColor teal(0x00, 0x80, 0x80);
const QColor infoBackground(0xFF, 0xFF, 0xE1);

}

TFmBuscaCli::TFmBuscaCli(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("FmBuscaCli"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::None);
    setPosition(Position::MainFormCenter);
    setClientSize(509, 342);

    // Built in tab order, the grid first: the focus chain follows the order of creation.
    buildGrid();
    PnTitulo = ui::makePanel(this, "PnTitulo", ui::Align::Top, 41);
    PnTitulo->setCaption(QStringLiteral("Busca Dinâmica a Clientes"));
    PnTitulo->setFont(ui::designFont(QStringLiteral("Arial Black"), 27));
    buildEntry();
    layout()->setContentsMargins(3, 3, 3, 3);
    setDefaultButton(BitBtn1);
}

void TFmBuscaCli::buildEntry()
{
    PnEntrada = ui::makePanel(this, "PnEntrada", ui::Align::Top, 72);
    Label1 = ui::makeLabel(PnEntrada, "Label1", QStringLiteral("Digite o TELEFONE do cliente desejado "), {11, 24});
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->adjustSize();
    Edit1 = new ui::TEdit(PnEntrada, QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 40, 353, 21);
    Edit1->setUpperCase(true);
    QPalette info = Edit1->palette();
    info.setColor(QPalette::Base, infoBackground);
    Edit1->setPalette(info);
    Edit1->OnKeyDown = [this](QKeyEvent& key) { Edit1KeyDown(key); };
    connect(Edit1, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { Edit1Change(); }));
    BitBtn1 = new QPushButton(ui::drawGlyph(ui::Glyph::Exit), QStringLiteral("&Fechar"), PnEntrada);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(399, 38, 89, 25);
    BitBtn1->setFont(bold);
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this](bool) { BitBtn1Click(); }));
}

void TFmBuscaCli::buildGrid()
{
    PnGrid = ui::makePanel(this, "PnGrid", ui::Align::Client);
    DBGrid1 = new ui::TDBGrid(PnGrid, QStringLiteral("DBGrid1"));
    ui::dock(DBGrid1, ui::Align::Client);
    ui::TDBGrid::TColumn& telefone = DBGrid1->addColumn("Telefone", QStringLiteral("Telefone"), 130, infoBackground, teal);
    ui::TDBGrid::TColumn& nome = DBGrid1->addColumn("Nome", QStringLiteral("Nome Cliente"), 350, infoBackground, teal);
    nome.TitleAlignment = Qt::AlignHCenter;
    for (ui::TDBGrid::TColumn* column : {&telefone, &nome}) {
        column->TitleFontColor = Qt::yellow;
        column->TitleBold = true;
    }
    // The two columns fill the window's width and no more: once a long list brings its
    // vertical scroll bar, the designed name column would pass the window's edge by a few
    // pixels, and a click into it would shift every telephone left, cutting its first digit.
    DBGrid1->setLastColumnFills(true);
}

// The navy border is the window's own background, left showing around its panels.
void TFmBuscaCli::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), navy);
}

// As the client register: bound at the first showing, read anew at each later one. The focus
// is in the edit at every showing: a telephone typed at once would otherwise land in the
// editable grid, over the current client's own; the grid is there for whoever clicks into it.
void TFmBuscaCli::formShow()
{
    Edit1->setFocus();
    m_binding.shown(Dados->tbClientes, [this] { DBGrid1->setDataSource(Dados->dsClientes); });
}

// An empty text has no key of its own: it goes to the first client, telephone or not.
void TFmBuscaCli::Edit1Change()
{
    const QString text = Edit1->text();
    Dados->tbClientes->FindNearest({text.isEmpty() ? QVariant() : QVariant(text)});
}

void TFmBuscaCli::Edit1KeyDown(QKeyEvent& key)
{
    if (key.key() == Qt::Key_Up)
        Dados->tbClientes->Prior();
    else if (key.key() == Qt::Key_Down)
        Dados->tbClientes->Next();
}

void TFmBuscaCli::BitBtn1Click() { close(); }
