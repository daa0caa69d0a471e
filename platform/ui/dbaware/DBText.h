#pragma once
#include "platform/ui/dbaware/DBFieldLink.h"

#include <QLabel>

namespace ui {

// A label showing a field of the current row as the program shows values: money in the
// system's currency format, dates and times in its short date and long time formats. It is
// kept current on every change of the row, the data or the field. Alignment, font and colour
// are the label's own. An amount is never cut: one wider than the box is drawn whole in a
// smaller size of the font (cut on its left, "R$ 1.234.560,00" would read as another amount).
class TDBText : public QLabel {
    Q_OBJECT
public:
    TDBText(QWidget* parent, const QString& objectName);

    void setDataSource(db::TDataSource* source);
    db::TDataSource* dataSource() const { return m_link.DataSource(); }
    void setDataField(const QString& fieldName);
    QString dataField() const { return m_link.fieldName(); }

    QFont shownFont() const; // the font the text is drawn in

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showField();

    DBFieldLink m_link;
};

}
