#pragma once
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace vqtest {

// What an answered modal window showed when the answer found it.
struct SeenModal {
    bool seen = false;
    QString objectName;
    QString title;
    Qt::WindowModality modality = Qt::NonModal;
    // Message boxes only:
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // the buttons' texts, left to right
};

// Arranges for `answer` to be called with the next modal window that appears (a window shown
// modally, a message box, any dialog's exec()), from inside the nested loop that shows it, so
// a test reads as the operator's steps: arm the answer, then press the key that opens the
// window. Answers queue up, each waiting for a modal window that appears after the one before
// it was answered; one answering a window may open another, which the next answer gets. An
// answer that finds nothing within timeoutMs lapses, leaving `seen` false.
std::shared_ptr<const SeenModal> answerNextModal(std::function<void(QWidget*)> answer,
                                                 int timeoutMs = 5000);

// Answers the next modal window, a message box, by clicking its `button`.
std::shared_ptr<const SeenModal> answerMessageBox(QMessageBox::StandardButton button,
                                                  int timeoutMs = 5000);

// Closes any modal window left unanswered for `ms` (rejecting a dialog), so that a faulty test
// fails instead of hanging. Started once per test program.
void startModalWatchdog(int ms = 3000);

// What a test left behind: modal windows the watchdog had to close and answers that are still
// waiting (which are dropped). Empty after a clean test; check it in cleanup().
QStringList takeModalLeftovers();

}
