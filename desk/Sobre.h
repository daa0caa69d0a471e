#pragma once
#include "platform/ui/Form.h"

class QLabel;
class QPushButton;

// The About box: the logo, the program's name and version, and the versions of the SQLite and Qt
// libraries the program runs with. Shown modally from the main window (F1); "&Fechar", Enter or
// Esc closes it.
class TfmSobre : public ui::TForm {
    Q_OBJECT
public:
    explicit TfmSobre(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* lbVersoes;
    QPushButton* btFechar;
};
