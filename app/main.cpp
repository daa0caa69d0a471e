// The program's start: a command of the command line, if one is named; else the windows and the
// data module, the daily backup, then the main window until it closes.
#include "app/Backups.h"
#include "app/Commands.h"
#include "app/Start.h"
#include "desk/Principal.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    if (std::optional<int> status = runCommand(argc, argv))
        return *status;
    ui::TApplication app(argc, argv);
    createProgram();
    fmPrincipal->show();
    startAutomaticBackup(QCoreApplication::applicationFilePath());
    return app.exec();
}
