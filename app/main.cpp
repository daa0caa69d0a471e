// The program's start: the windows and the data module, then the main window until it closes.
#include "app/Start.h"
#include "copy/CopyCommand.h"
#include "desk/Principal.h"
#include "platform/db/Alias.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--copy") == 0) {
        QCoreApplication app(argc, argv);
        return dbcopy::copyCommand(app.arguments().mid(2));
    }
    ui::TApplication app(argc, argv);
    // A file the alias names but that is not there yet may be a share not mounted: the operator
    // says whether a new, empty database belongs there.
    db::setCreationQuestion([](const QString& path) {
        return ui::askYesNo(QString::fromUtf8("O banco de dados %1 não existe. Criar um banco de dados novo e vazio?").arg(path),
                            ui::programTitle());
    });
    createProgram();
    fmPrincipal->show();
    return app.exec();
}
