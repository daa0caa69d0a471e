/*
 * Shows the closing figures of a range of days, and prints or exports them. btAtualizaClick() is
 * the centre: it computes m_figuras for the two dates, lays them out through m_tela into m_modelo,
 * and mostrar() puts one PreviewPage on screen for each page. Opening a day, changing a date and
 * F5 all lead there. The print buttons give the same stored figures to their own reports, while
 * the export reads the database again for the dates in the pickers.
 */
#include "closing/Fechamento.h"

#include "closing/Exportacao.h"
#include "data/base.h"
#include "platform/report/PreviewPage.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Guard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Panel.h"

#include <QFileDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

TfmFechamento* fmFechamento = nullptr;

using ui::Glyph;

TfmFechamento::TfmFechamento(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("fmFechamento"));
    setWindowTitle(QStringLiteral("Fechamento do Dia"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::Sizeable);
    setPosition(Position::MainFormCenter);
    setClientSize(760, 640);

    PainelControle = ui::makePanel(this, "PainelControle", ui::Align::Top, 64);
    ui::makeLabel(PainelControle, "Label1", QStringLiteral("de"), {10, 11});
    dtDe = new ui::TDateTimePicker(PainelControle);
    dtDe->setObjectName(QStringLiteral("dtDe"));
    dtDe->setGeometry(30, 8, 215, 21);
    ui::makeLabel(PainelControle, "Label2", QStringLiteral("até"), {254, 11});
    dtAte = new ui::TDateTimePicker(PainelControle);
    dtAte->setObjectName(QStringLiteral("dtAte"));
    dtAte->setGeometry(278, 8, 215, 21);
    btAtualiza = ui::makeSpeedButton(PainelControle, "btAtualiza", QStringLiteral("&Atualiza (F5)"), Glyph::Day, {504, 7, 120, 23});
    btEstreito = ui::makeSpeedButton(PainelControle, "btEstreito", QStringLiteral("Imprime &Estreito"), Glyph::Print, {8, 36, 140, 23});
    btA4 = ui::makeSpeedButton(PainelControle, "btA4", QStringLiteral("Imprime A&4"), Glyph::Print, {154, 36, 120, 23});
    btExporta = ui::makeSpeedButton(PainelControle, "btExporta", QStringLiteral("E&xportar"), Glyph::All, {280, 36, 110, 23});
    lbExportado = ui::makeLabel(PainelControle, "lbExportado", QString(), {398, 41});
    lbExportado->resize(236, 16);
    btFecha = ui::makeSpeedButton(PainelControle, "btFecha", QStringLiteral("&Fecha"), Glyph::Exit, {640, 36, 110, 23},
                                  ui::TSpeedButton::GlyphSide::Right);

    Painel = new QScrollArea(this);
    Painel->setObjectName(QStringLiteral("Painel"));
    Painel->setBackgroundRole(QPalette::Dark);
    Painel->setAlignment(Qt::AlignHCenter);
    ui::dock(Painel, ui::Align::Client);
    // Created without a parent because QScrollArea::setWidget() below takes ownership of it.
    m_paginas = new QWidget;
    m_layoutPaginas = new QVBoxLayout(m_paginas);
    m_layoutPaginas->setSpacing(12);
    Painel->setWidget(m_paginas);
    Painel->setWidgetResizable(false);

    QrEstreito = new TRelatorioFechamento(TRelatorioFechamento::Papel::Estreito, this);
    QrA4 = new TRelatorioFechamento(TRelatorioFechamento::Papel::A4, this);
    // This third report only generates the pages for the window. It is separate from QrA4, so a
    // refresh does not touch the figures of an A4 preview that is open.
    m_tela = new TRelatorioFechamento(TRelatorioFechamento::Papel::A4, this);
    for (TRelatorioFechamento* r : {QrEstreito, QrA4})
        r->QrFechamento->setErrorHandler(&ui::TApplication::handleException);

    // Handlers can throw, as exportar() does on a failed write, and Qt does not support exceptions
    // passing through its signal delivery. Wrap a new handler in ui::guarded like the others.
    connect(btAtualiza, &QToolButton::clicked, this, ui::guarded([this](bool) { btAtualizaClick(); }));
    connect(btEstreito, &QToolButton::clicked, this, ui::guarded([this](bool) { btEstreitoClick(); }));
    connect(btA4, &QToolButton::clicked, this, ui::guarded([this](bool) { btA4Click(); }));
    connect(btExporta, &QToolButton::clicked, this, ui::guarded([this](bool) { btExportaClick(); }));
    connect(btFecha, &QToolButton::clicked, this, ui::guarded([this](bool) { btFechaClick(); }));
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, ui::guarded([this] { btAtualizaClick(); }));
    connect(dtDe, &QDateEdit::dateChanged, this, ui::guarded([this](const QDate&) { datasMudaram(true); }));
    connect(dtAte, &QDateEdit::dateChanged, this, ui::guarded([this](const QDate&) { datasMudaram(false); }));
}

void TfmFechamento::abrirDia(const QDate& dia)
{
    // The flag makes datasMudaram() ignore both changes; without it each setDate() could refresh
    // on its own, the first one with a half-changed range. The call at the end is needed in any
    // case, since setting a date that is already there emits no signal.
    m_mudandoDatas = true;
    dtDe->setDate(dia);
    dtAte->setDate(dia);
    m_mudandoDatas = false;
    show();
    raise();
    activateWindow();
    btAtualizaClick();
}

// A range runs forwards: moving one end past the other brings the other along.
void TfmFechamento::datasMudaram(bool inicio)
{
    if (m_mudandoDatas)
        return;
    // Setting the other end emits dateChanged and comes back into this method, where the flag
    // stops it. With 10 to 12 on screen, moving the start to 15 moves the end to 15 and refreshes
    // once.
    m_mudandoDatas = true;
    if (inicio && dtAte->date() < dtDe->date())
        dtAte->setDate(dtDe->date());
    if (!inicio && dtAte->date() < dtDe->date())
        dtDe->setDate(dtAte->date());
    m_mudandoDatas = false;
    btAtualizaClick();
}

void TfmFechamento::btAtualizaClick()
{
    // Reads the shop's record again, so that a name changed since the last refresh appears in the
    // heading data.
    Dados->tbLoja->Refresh();
    m_loja = Dados->tbLojaNome->AsString();
    // When this throws, m_figuras and m_modelo keep their last values and the pages on screen stay
    // as they were.
    m_figuras = calcularFiguras(Dados->BancodeDados->connection(), dtDe->date(), dtAte->date());
    m_tela->setFiguras(m_figuras, m_loja);
    m_modelo = m_tela->generate();
    mostrar();
}

// The pages at the window's width, one below the other.
void TfmFechamento::mostrar()
{
    // Page widgets are reused from one refresh to the next, and only the difference in number is
    // deleted or created. Deleting a widget also takes it out of its layout.
    while (m_vistas.size() > size_t(m_modelo.pageCount())) {
        delete m_vistas.back();
        m_vistas.pop_back();
    }
    while (m_vistas.size() < size_t(m_modelo.pageCount())) {
        auto* vista = new report::PreviewPage(m_paginas);
        m_layoutPaginas->addWidget(vista);
        // A child added to a parent already on screen starts hidden, and a layout leaves hidden
        // widgets out of the size that adjustSize() takes below.
        vista->show();
        m_vistas.push_back(vista);
    }
    // Room for the vertical scroll bar is set aside even while it is hidden, so pages that make it
    // appear still fit the width.
    const int largura = Painel->viewport()->width() - 2 * m_layoutPaginas->contentsMargins().left()
                        - Painel->verticalScrollBar()->sizeHint().width();
    for (size_t i = 0; i < m_vistas.size(); ++i) {
        // Pages point into m_modelo, whose contents each refresh replaces, so every one is set
        // again, the reused ones too.
        m_vistas[i]->setPage(&m_modelo, int(i));
        // The zoom is the free width over the paper's width, never under 0.3: 700 over 800 gives
        // 0.875, while 200 over 800 would give 0.25 and becomes 0.3. In a very narrow window the
        // pages are therefore wider than the view.
        m_vistas[i]->setZoom(std::max(0.3, largura / m_vistas[i]->paperSize().width()));
    }
    // The scroll area does not resize its widget (setWidgetResizable(false)), so the container
    // must take its new size here.
    m_paginas->adjustSize();
}

void TfmFechamento::resizeEvent(QResizeEvent* event)
{
    ui::TForm::resizeEvent(event);
    mostrar();
}

// A preview already open is brought to the front with the figures it shows.
void TfmFechamento::btEstreitoClick()
{
    if (!QrEstreito->QrFechamento->previewing())
        QrEstreito->setFiguras(m_figuras, m_loja);
    QrEstreito->preview();
}

void TfmFechamento::btA4Click()
{
    if (!QrA4->QrFechamento->previewing())
        QrA4->setFiguras(m_figuras, m_loja);
    QrA4->preview();
}

// The period's files into a folder the operator picks; files of an earlier export there are
// replaced only after a yes.
void TfmFechamento::btExportaClick()
{
    QFileDialog dialog(this, QStringLiteral("Exportar para a pasta"));
    dialog.setObjectName(QStringLiteral("dlgExportar"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    Exportacao e;
    e.pasta = dialog.selectedFiles().first();
    // Both ends are always set, so orders without a date are not exported from here.
    e.de = dtDe->date();
    e.ate = dtAte->date();
    // Asked before anything is written, and a no leaves the folder untouched. `substituir` stays
    // false when nothing was found, so exportar() still refuses a file that turns up in the
    // meantime.
    const QStringList existentes = arquivosExistentes(e.pasta);
    if (!existentes.isEmpty()) {
        if (!ui::askYesNo(QStringLiteral("Já há arquivos exportados em %1. Substituí-los?").arg(e.pasta),
                          QStringLiteral("Exportar")))
            return;
        e.substituir = true;
    }
    // Cleared first because exportar() may throw, and the counts of an earlier export would then
    // still stand as if they were this one's.
    lbExportado->clear();
    const Exportados feito = exportar(Dados->BancodeDados->connection(), e);
    lbExportado->setText(QStringLiteral("%1 pedidos, %2 itens e %3 clientes exportados").arg(feito.pedidos).arg(feito.linhas).arg(feito.clientes));
    lbExportado->setToolTip(e.pasta);
}

void TfmFechamento::btFechaClick() { close(); }
