// The program's start: a command of the command line, if one is named; else the windows and the
// data module, the daily backup, then the main window until it closes.
#include "app/Backups.h"
#include "app/Commands.h"
#include "app/FirstPaint.h"
#include "app/Start.h"
#include "desk/Principal.h"
#include "platform/db/Alias.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"

#include <QIcon>

int main(int argc, char** argv)
{
    if (std::optional<int> status = runCommand(argc, argv))
        return *status;
    ui::TApplication app(argc, argv);
    // A file the alias names but that is not there yet may be a share not mounted: the operator
    // says whether a new, empty database belongs there.
    db::setCreationQuestion([](const QString& path) {
        return ui::askYesNo(QString::fromUtf8("O banco de dados %1 não existe. Criar um banco de dados novo e vazio?").arg(path),
                            ui::programTitle());
    });
    createProgram();
    // The logo for the window manager's task list and switcher, and the menu entry the desktop
    // matches the program's windows with.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icon-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("vorquell"));
    reportFirstPaintIfAsked();
    fmPrincipal->show();
    startAutomaticBackup(QCoreApplication::applicationFilePath());
    const int status = app.exec();
    // Closing the database writes its log back into the file, so that the file alone holds every
    // order (a copy of it taken while the program is closed misses nothing).
    destroyProgram();
    return status;
}
