#include "registers/BuscaCliente.h"

#include "platform/ui/Fonts.h"

TFmBuscaCli* FmBuscaCli = nullptr;

TFmBuscaCli::TFmBuscaCli(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("FmBuscaCli"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::None);
    setPosition(Position::MainFormCenter);
    setClientSize(509, 342);
}
