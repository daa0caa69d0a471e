#pragma once
#include "platform/report/PageModel.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QScrollArea;
class QToolBar;

namespace report {

class PreviewPage;

// The print preview of a generated report: paging, zoom, printing and saving as PDF. It is an
// ordinary window, not modal; the report that shows it waits for closed().
class TQRPreview : public QMainWindow {
    Q_OBJECT

public:
    explicit TQRPreview(QWidget* parent = nullptr);

    // Where the errors of saving go (see runHandled()).
    void setErrorHandler(ErrorHandler onError) { m_onError = std::move(onError); }

    void setModel(PageModel model);
    const PageModel& model() const { return m_model; }
    // From 1; 0 while there is no page to show.
    int currentPage() const;
    double zoom() const;

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void fitWidth();
    // Asks for a file name and writes the pages shown; throws as writePdf() does.
    void savePdf();

signals:
    void printRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addCommand(QToolBar* bar, const QString& name, const QString& text, const QList<QKeySequence>& keys);
    void showPage(int index);
    void setZoom(double zoom);
    void updateControls();

    PageModel m_model;
    ErrorHandler m_onError;
    int m_index = 0;
    PreviewPage* m_view;
    QScrollArea* m_scroll;
    QLabel* m_pageLabel;
    QAction* m_first;
    QAction* m_prior;
    QAction* m_next;
    QAction* m_last;
    QAction* m_zoomIn;
    QAction* m_zoomOut;
    QAction* m_print;
    QAction* m_save;
};

}
