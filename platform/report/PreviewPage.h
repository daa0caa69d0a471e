#pragma once
#include "platform/report/PageModel.h"

#include <QWidget>

namespace report {

// One page of a page model at a zoom, the paper's true size at zoom 1.
class PreviewPage : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPage(QWidget* parent = nullptr);

    // `model` must outlive the widget or the next setPage().
    void setPage(const PageModel* model, int pageIndex);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    // The paper's size in pixels at zoom 1.
    QSizeF paperSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void resizeToPaper();

    const PageModel* m_model = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
};

}
