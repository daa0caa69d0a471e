#pragma once
#include "platform/ui/Form.h"

// The client search by telephone.
class TFmBuscaCli : public ui::TForm {
    Q_OBJECT
public:
    explicit TFmBuscaCli(QWidget* parent = nullptr);
};

extern TFmBuscaCli* FmBuscaCli;
