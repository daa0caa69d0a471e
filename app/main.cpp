// The program's start: the windows and the data module, then the main window until it closes.
#include "app/Start.h"
#include "desk/Principal.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    ui::TApplication app(argc, argv);
    createProgram();
    fmPrincipal->show();
    return app.exec();
}
