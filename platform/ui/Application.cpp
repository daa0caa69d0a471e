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

namespace {

// Qt's own texts (the message boxes' "&Sim" and "&Não") in the operator's language.
void installQtTranslation(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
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
    : QApplication(argc, argv), m_activation(std::make_unique<FormActivation>())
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
