#include "platform/ui/dbaware/DBText.h"

#include "platform/db/Field.h"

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

}
