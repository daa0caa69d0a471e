#include "registers/Produtos.h"

#include "platform/ui/Fonts.h"

TfmProdutos* fmProdutos = nullptr;

TfmProdutos::TfmProdutos(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("fmProdutos"));
    setWindowTitle(QStringLiteral("Manutenção de Produtos"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::Sizeable);
    setPosition(Position::MainFormCenter);
    setClientSize(577, 375);
}
