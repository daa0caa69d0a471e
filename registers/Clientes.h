#pragma once
#include "platform/ui/Form.h"

// The client register.
class TfmClientes : public ui::TForm {
    Q_OBJECT
public:
    explicit TfmClientes(QWidget* parent = nullptr);
};

extern TfmClientes* fmClientes;
