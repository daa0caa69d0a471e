#pragma once
#include <QApplication>
#include <QPointer>
#include <exception>
#include <memory>

namespace ui {

class TForm;
class FormActivation;

// The program's application object. Every event Qt delivers to our code passes through
// notify(), where an error raised by a handler is caught: the standard error box shows it and
// the message loop goes on. Handlers themselves catch nothing; our widgets' event overrides and
// connected handlers run under guard() (Guard.h), which catches at our own frame so that no
// error unwinds through Qt's, and notify() remains the guard for everything else.
// It also loads Qt's own texts in the system's language, decides when windows are activated
// (FormActivation), and keeps an Alt+letter that no button claims from typing its letter.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // The standard error box for an error that reached no handler. For code that runs outside
    // the message loop (the start sequence) and must report what it could not do.
    static void showException(const std::exception& error);
    static void handleException(std::exception_ptr error);

    // The window whose closing ends the program at once, even while nested loops run.
    static void setMainForm(TForm* form);
    static TForm* mainForm();

private:
    std::unique_ptr<FormActivation> m_activation;
    QPointer<TForm> m_mainForm;
};

}
