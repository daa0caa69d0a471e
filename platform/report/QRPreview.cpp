/*
 * Shows a page model one page at a time, with toolbar and keyboard commands. Paging goes through
 * showPage(), which holds the index within the model, and zooming through setZoom(), which holds
 * the factor within its limits; both end in updateControls(), so the label and buttons follow the
 * state. The window owns the model and lends the view a pointer to it. Printing and closing leave
 * as signals, for the report that opened the window to act on.
 */
#include "platform/report/QRPreview.h"

#include "platform/report/PageOutput.h"
#include "platform/report/PreviewPage.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

namespace report {

namespace {

// Zoom moves by ratio: from 1.0, nine steps in ask for about 7.45 and the tenth, 9.31, is held at
// 8. A step back from there gives 6.4, not 7.45.
constexpr double zoomStep = 1.25;
constexpr double minZoom = 0.25;
constexpr double maxZoom = 8.0;
constexpr int pageMargin = 12; // pixels of the dark surround each side of the page at fit width

}

TQRPreview::TQRPreview(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("QRPreview"));
    setWindowTitle(QStringLiteral("Visualização de impressão"));

    QToolBar* bar = addToolBar(QStringLiteral("Visualização"));
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Keeps away the main window's own context menu, from which the toolbar could be hidden.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);

    m_first = addCommand(bar, QStringLiteral("FirstPage"), QStringLiteral("Primeira"),
                         {QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)});
    m_prior = addCommand(bar, QStringLiteral("PriorPage"), QStringLiteral("Anterior"), {QKeySequence(Qt::Key_PageUp)});
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("lbPage"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    m_next = addCommand(bar, QStringLiteral("NextPage"), QStringLiteral("Próxima"), {QKeySequence(Qt::Key_PageDown)});
    m_last = addCommand(bar, QStringLiteral("LastPage"), QStringLiteral("Última"),
                        {QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)});
    bar->addSeparator();
    // The equals key is included because plus shares its key on many keyboards and would otherwise
    // need Shift.
    m_zoomIn = addCommand(bar, QStringLiteral("ZoomIn"), QStringLiteral("Ampliar"),
                          {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)});
    m_zoomOut = addCommand(bar, QStringLiteral("ZoomOut"), QStringLiteral("Reduzir"),
                           {QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut)});
    QAction* fit = addCommand(bar, QStringLiteral("FitWidth"), QStringLiteral("Largura"),
                              {QKeySequence(Qt::Key_Asterisk)});
    bar->addSeparator();
    m_print = addCommand(bar, QStringLiteral("Print"), QStringLiteral("Imprimir..."), {QKeySequence::Print});
    m_save = addCommand(bar, QStringLiteral("SavePdf"), QStringLiteral("Salvar PDF..."), {QKeySequence::Save});
    QAction* close = addCommand(bar, QStringLiteral("Close"), QStringLiteral("Fechar"), {QKeySequence(Qt::Key_Escape)});

    connect(m_first, &QAction::triggered, this, &TQRPreview::firstPage);
    connect(m_prior, &QAction::triggered, this, &TQRPreview::priorPage);
    connect(m_next, &QAction::triggered, this, &TQRPreview::nextPage);
    connect(m_last, &QAction::triggered, this, &TQRPreview::lastPage);
    connect(m_zoomIn, &QAction::triggered, this, &TQRPreview::zoomIn);
    connect(m_zoomOut, &QAction::triggered, this, &TQRPreview::zoomOut);
    connect(fit, &QAction::triggered, this, &TQRPreview::fitWidth);
    connect(m_print, &QAction::triggered, this, &TQRPreview::printRequested);
    // The lambda reads m_onError when the command runs, so a handler set after construction is
    // still used.
    connect(m_save, &QAction::triggered, this, [this] { runHandled(m_onError, [this] { savePdf(); }); });
    connect(close, &QAction::triggered, this, &QWidget::close);

    m_view = new PreviewPage;
    m_view->setObjectName(QStringLiteral("pageView"));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignCenter);
    // The scroll area takes ownership of the view, which was created without a parent.
    m_scroll->setWidget(m_view);
    setCentralWidget(m_scroll);
    m_scroll->setFocus();

    // Must come after the view, the scroll area, the label and the actions exist, as showPage()
    // and updateControls() use them all.
    setModel({});
    const QRect screenArea = screen()->availableGeometry();
    // Wide enough for the whole toolbar but no wider than the screen: a bar asking for 800 gives
    // 824. On a screen 768 high the height is 691, not 900.
    resize(qMin(qMax(720, bar->sizeHint().width() + 24), screenArea.width()),
           qMin(900, screenArea.height() * 9 / 10));
}

// `keys` must not be empty: the tooltip shows the first one. `name` yields two object names, such
// as acPrint for the action and btPrint for its button.
QAction* TQRPreview::addCommand(QToolBar* bar, const QString& name, const QString& text,
                                const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String("ac") + name);
    action->setShortcuts(keys);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(text, keys.first().toString(QKeySequence::NativeText)));
    bar->addAction(action);
    // The button exists only once the bar has been given the action.
    bar->widgetForAction(action)->setObjectName(QLatin1String("bt") + name);
    return action;
}

void TQRPreview::setModel(PageModel model)
{
    m_model = std::move(model);
    // The old index may lie beyond the new pages until this resets it.
    showPage(0);
}

int TQRPreview::currentPage() const
{
    // m_index is 0 both on the first page and with no pages, so the model has to be asked.
    return m_model.pages.empty() ? 0 : m_index + 1;
}

double TQRPreview::zoom() const
{
    return m_view->zoom();
}

void TQRPreview::firstPage() { showPage(0); }
void TQRPreview::priorPage() { showPage(m_index - 1); }
void TQRPreview::nextPage() { showPage(m_index + 1); }
// With no pages this asks for -1, which showPage() brings back to 0.
void TQRPreview::lastPage() { showPage(m_model.pageCount() - 1); }
void TQRPreview::zoomIn() { setZoom(zoom() * zoomStep); }
void TQRPreview::zoomOut() { setZoom(zoom() / zoomStep); }

void TQRPreview::fitWidth()
{
    const double paperWidth = m_view->paperSize().width();
    // Room for the vertical scroll bar is set aside whether or not it is showing. With a viewport
    // of 836, a bar of 14 and two margins of 12, 798 is left; paper 532 wide then gets a zoom of
    // 1.5.
    const int available = m_scroll->viewport()->width() - m_scroll->verticalScrollBar()->sizeHint().width()
                          - 2 * pageMargin;
    // Without paper, or in a window too narrow, the zoom stays as it was.
    if (paperWidth > 0 && available > 0)
        setZoom(available / paperWidth);
}

void TQRPreview::savePdf()
{
    QFileDialog dialog(this, QStringLiteral("Salvar como PDF"));
    dialog.setObjectName(QStringLiteral("dlgSavePdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // Cancelling is not an error and writes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    writePdf(m_model, dialog.selectedFiles().first());
}

void TQRPreview::closeEvent(QCloseEvent* event)
{
    // The base class settles first whether the close is accepted. TQuickRep::preview() waits for
    // closed(), so the signal must not go out for a refused close.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void TQRPreview::showPage(int index)
{
    // The inner qMax keeps the upper bound from being -1 when there are no pages, which qBound
    // does not allow. With 3 pages, index 3 becomes 2.
    m_index = qBound(0, index, qMax(0, m_model.pageCount() - 1));
    m_view->setPage(&m_model, m_index);
    m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
}

void TQRPreview::setZoom(double zoom)
{
    m_view->setZoom(qBound(minZoom, zoom, maxZoom));
    updateControls();
}

void TQRPreview::updateControls()
{
    const int count = m_model.pageCount();
    m_pageLabel->setText(count == 0 ? QStringLiteral("Sem páginas")
                                    : QStringLiteral("Página %1 de %2").arg(m_index + 1).arg(count));
    m_first->setEnabled(m_index > 0);
    m_prior->setEnabled(m_index > 0);
    // Also false with no pages, as 0 + 1 is not below 0. A disabled action ignores its shortcuts
    // too.
    m_next->setEnabled(m_index + 1 < count);
    m_last->setEnabled(m_index + 1 < count);
    m_zoomIn->setEnabled(zoom() < maxZoom);
    m_zoomOut->setEnabled(zoom() > minZoom);
    m_save->setEnabled(count > 0);
}

}
