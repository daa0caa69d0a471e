/*
 * Shows one page of a borrowed model, sizing the widget to the zoomed paper and painting it with
 * paintPage().
 */
#include "platform/report/PreviewPage.h"

#include "platform/report/PageOutput.h"

#include <QPainter>

namespace report {

PreviewPage::PreviewPage(QWidget* parent) : QWidget(parent) {}

void PreviewPage::setPage(const PageModel* model, int pageIndex)
{
    m_model = model;
    m_page = pageIndex;
    resizeToPaper();
    // Two pages share one paper size, so the resize alone may not cause a repaint.
    update();
}

void PreviewPage::setZoom(double zoom)
{
    m_zoom = zoom;
    resizeToPaper();
    update();
}

QSizeF PreviewPage::paperSize() const
{
    if (!m_model)
        return {};
    constexpr double mmPerInch = 25.4;
    // Paper 210 mm wide takes about 794 pixels at 96 dpi.
    return {m_model->page.paperWidth * logicalDpiX() / mmPerInch, m_model->page.paperLength * logicalDpiY() / mmPerInch};
}

void PreviewPage::resizeToPaper()
{
    setFixedSize((paperSize() * m_zoom).toSize());
}

void PreviewPage::paintEvent(QPaintEvent*)
{
    // An index past the last page paints nothing; paintPage() would throw.
    if (!m_model || m_page >= m_model->pageCount())
        return;
    QPainter painter(this);
    paintPage(painter, *m_model, m_page, m_zoom);
}

}
