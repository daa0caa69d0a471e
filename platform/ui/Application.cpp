#include "platform/ui/Application.h"
#include "platform/ui/Fonts.h"

#include "platform/ui/Activation.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBoxes.h"

#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

QByteArray formatLocale(const QByteArray& value)
{
    // "language_TERRITORY.codeset@modifier"
    QByteArray name = value;
    for (const char end : {'.', '@'})
        if (const qsizetype at = name.indexOf(end); at >= 0)
            name.truncate(at);
    const qsizetype underscore = name.indexOf('_');
    if (underscore > 0 && underscore + 1 < name.size())
        return value;
    return QByteArrayLiteral("pt_BR.UTF-8");
}

namespace {

// Qt reads the system locale from these variables once, at its first use; LC_ALL overrides the
// others, each category variable overrides LANG. Returns `argc` so that it can run before the
// application object is built.
int& useFormatLocale(int& argc)
{
    const auto choose = [](const char* variable) {
        const QByteArray value = qgetenv(variable);
        const QByteArray chosen = formatLocale(value);
        if (chosen != value)
            qputenv(variable, chosen);
    };
    if (!qEnvironmentVariableIsEmpty("LC_ALL")) {
        choose("LC_ALL");
        return argc;
    }
    for (const char* category : {"LC_MONETARY", "LC_NUMERIC", "LC_TIME"})
        if (!qEnvironmentVariableIsEmpty(category))
            choose(category);
    choose("LANG");
    return argc;
}

// Qt's own texts (the message boxes' "&Sim" and "&Não", the print and file dialogs) in
// Portuguese, the language of the program's own texts whatever the locale of its formats, so that
// no box mixes two languages. qtbase holds every dialog and button the program shows. An installed
// program carries its own copy in share/PROGRAM/translations beside its bin folder, so that a desk
// needs no translations of Qt's for other languages; Qt's own folder serves a program run from
// its build.
void installQtTranslation(QCoreApplication& app)
{
    const QString own = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/")
                        + QCoreApplication::applicationName() + QStringLiteral("/translations");
    auto* translator = new QTranslator(&app);
    for (const QString& folder : {own, QLibraryInfo::path(QLibraryInfo::TranslationsPath)})
        if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    delete translator;
}

// An Alt+letter that no button's "&" claims would otherwise type its letter into the focused
// edit. Shortcuts have had their turn before a key press is delivered; AltGr characters carry
// no Alt modifier and still type.
class UnclaimedAltLetters : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers();
            if (modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier)
                && !key->text().isEmpty() && key->text().front().isPrint())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(useFormatLocale(argc), argv), m_activation(std::make_unique<FormActivation>())
{
    installQtTranslation(*this);
    installFontSubstitutes();
    installEventFilter(new UnclaimedAltLetters(this));
}

TApplication::~TApplication() = default;

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        error = std::current_exception();
    }
    // The box runs a nested loop: leave the catch block first, so that errors raised in that
    // loop are not nested inside this one.
    handleException(error);
    return false;
}

void TApplication::showException(const std::exception& error)
{
    showErrorBox(QString::fromUtf8(error.what()));
}

void TApplication::handleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        showException(e);
    } catch (...) {
        showErrorBox(QStringLiteral("Erro desconhecido"));
    }
}

void TApplication::setMainForm(TForm* form)
{
    auto* app = qobject_cast<TApplication*>(QCoreApplication::instance());
    app->m_mainForm = form;
    if (!form)
        return;
    // exit() rather than quit(): quit() would first ask every window to close, running their
    // close handlers, and the program is to end at once.
    connect(form, &TForm::closed, app, [app, form] {
        if (app->m_mainForm == form)
            QCoreApplication::exit(0);
    });
}

TForm* TApplication::mainForm()
{
    auto* app = qobject_cast<TApplication*>(QCoreApplication::instance());
    return app ? app->m_mainForm.data() : nullptr;
}

}
