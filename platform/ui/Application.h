#pragma once
#include <QApplication>
#include <QPointer>
#include <exception>
#include <memory>

namespace ui {

class TForm;
class FormActivation;

// The locale the program takes money, dates and times from, given the value of one of the
// variables that choose it (LC_ALL, LC_MONETARY, LC_NUMERIC, LC_TIME, LANG): the value itself when
// it names a language and a territory ("de_DE.UTF-8"), else "pt_BR.UTF-8". C, POSIX and a bare
// language ("en") would show "0.00" or "31 Dec 2026" among the program's Portuguese texts.
QByteArray formatLocale(const QByteArray& value);

// The program's application object. Every event Qt delivers to our code passes through
// notify(), where an error raised by a handler is caught: the standard error box shows it and
// the message loop goes on. Handlers themselves catch nothing; our widgets' event overrides and
// connected handlers run under guard() (Guard.h), which catches at our own frame so that no
// error unwinds through Qt's, and notify() remains the guard for everything else.
// It also puts the locale formatLocale() chooses in place before anything reads the system locale,
// loads Qt's own texts in Portuguese, the language of the program's own, decides when windows are activated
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
