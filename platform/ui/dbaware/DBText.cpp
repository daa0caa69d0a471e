/*
 * Mirrors the linked field into the label's text: the link's callback and both setters go through
 * showField(), so painting measures what was last set. QLabel paints it, except when a currency
 * text needs a smaller font.
 */
#include "platform/ui/dbaware/DBText.h"

#include "platform/db/Field.h"
#include "platform/ui/dbaware/FittingFont.h"

#include <QPainter>
#include <QStyle>

namespace ui {

TDBText::TDBText(QWidget* parent, const QString& objectName)
    : QLabel(parent), m_link([this](const db::DataEvent& event) {
          if (m_link.touchesField(event))
              showField();
      })
{
    setObjectName(objectName);
    // A client's name is data, never markup.
    setTextFormat(Qt::PlainText);
}

void TDBText::setDataSource(db::TDataSource* source)
{
    m_link.setDataSource(source);
    showField();
}

void TDBText::setDataField(const QString& fieldName)
{
    m_link.setFieldName(fieldName);
    showField();
}

void TDBText::showField()
{
    const db::TField* field = m_link.field();
    setText(field ? field->DisplayText() : QString());
}

QFont TDBText::shownFont() const
{
    const db::TField* field = m_link.field();
    // Text of other field types keeps the label's own font however wide it is.
    if (!field || field->DataType() != db::TFieldType::ftCurrency)
        return font();
    return fittingFont(font(), text(), contentsRect().width());
}

void TDBText::paintEvent(QPaintEvent* event)
{
    const QFont shown = shownFont();
    if (shown == font()) {
        QLabel::paintEvent(event);
        return;
    }
    // The smaller font goes on the painter alone: calling setFont() here would change the label's
    // own font and request another paint.
    QPainter painter(this);
    painter.setFont(shown);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), text(), foregroundRole());
}

}
