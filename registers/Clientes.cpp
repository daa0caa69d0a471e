#include "registers/Clientes.h"

#include "platform/ui/Fonts.h"

TfmClientes* fmClientes = nullptr;

TfmClientes::TfmClientes(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("fmClientes"));
    setWindowTitle(QStringLiteral("Manutenção de Clientes"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::Sizeable);
    setPosition(Position::ScreenCenter);
    setClientSize(572, 375);
}
