#pragma once
#include "platform/ui/Form.h"

// The product register.
class TfmProdutos : public ui::TForm {
    Q_OBJECT
public:
    explicit TfmProdutos(QWidget* parent = nullptr);
};

extern TfmProdutos* fmProdutos;
