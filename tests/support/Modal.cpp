#include "tests/support/Modal.h"

#include "tests/support/Wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>

namespace vqtest {

namespace {

constexpr int pollMs = 10;

struct Answer {
    std::function<void(QWidget*)> answer;
    std::shared_ptr<SeenModal> seen;
    QDeadlineTimer deadline;
    QTimer* timer = nullptr;
    // The modal windows up when this answer's turn came; it waits for another one. A window
    // that closes leaves the list, so a window shown modally again counts as appearing anew.
    QList<QPointer<QWidget>> alreadyUp;
};

std::deque<std::shared_ptr<Answer>> queue;
QStringList leftovers;

QList<QPointer<QWidget>> modalWindowsUp()
{
    QList<QPointer<QWidget>> up;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal())
            up.append(window);
    }
    return up;
}

QString describe(const QWidget* window)
{
    QString text = QLatin1String(window->metaObject()->className()) + QLatin1Char(' ')
        + window->objectName() + QLatin1String(" \"") + window->windowTitle() + QLatin1Char('"');
    if (const auto* box = qobject_cast<const QMessageBox*>(window))
        text += QLatin1String(": ") + box->text();
    return text;
}

void record(SeenModal& seen, QWidget* window)
{
    seen.seen = true;
    seen.objectName = window->objectName();
    seen.title = window->windowTitle();
    seen.modality = window->windowModality();
    if (const auto* box = qobject_cast<const QMessageBox*>(window)) {
        seen.text = box->text();
        seen.icon = box->icon();
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (const QAbstractButton* button : buttons)
            seen.buttons.append(button->text());
    }
}

void retire(const std::shared_ptr<Answer>& answer)
{
    answer->timer->stop();
    answer->timer->deleteLater();
    const bool wasFirst = queue.front() == answer;
    std::erase(queue, answer);
    if (wasFirst && !queue.empty())
        queue.front()->alreadyUp = modalWindowsUp();
}

void poll(const std::shared_ptr<Answer>& answer)
{
    if (answer->deadline.hasExpired()) {
        // The window it was meant for may be up without being modal, its loop waiting for a
        // close that nobody will give.
        QWidget* active = QApplication::activeWindow();
        leftovers.append(QLatin1String("an answer found no modal window in time; closed ")
                         + (active ? describe(active) : QStringLiteral("nothing")));
        retire(answer);
        if (active)
            active->close();
        return;
    }
    if (queue.front() != answer)
        return;
    answer->alreadyUp.removeIf([](const QPointer<QWidget>& window) {
        return !window || !window->isVisible();
    });
    QWidget* window = QApplication::activeModalWidget();
    if (!window || answer->alreadyUp.contains(window))
        return;
    record(*answer->seen, window);
    // Retired before answering: the answer may open another modal window for the next one.
    retire(answer);
    // The operator answers a window once it has come up with the focus, not before.
    const QPointer<QWidget> up(window);
    waitUntil([up] { return !up || QGuiApplication::focusWindow() == up->windowHandle(); }, 2000);
    if (up)
        answer->answer(up);
}

}

std::shared_ptr<const SeenModal> answerNextModal(std::function<void(QWidget*)> answer,
                                                 int timeoutMs)
{
    auto pending = std::make_shared<Answer>();
    pending->answer = std::move(answer);
    pending->seen = std::make_shared<SeenModal>();
    pending->deadline = QDeadlineTimer(timeoutMs);
    if (queue.empty())
        pending->alreadyUp = modalWindowsUp();
    // A timer of its own per answer: a timer does not fire again while its handler runs, and
    // the answer before this one may be running a nested loop.
    pending->timer = new QTimer(qApp);
    QObject::connect(pending->timer, &QTimer::timeout, pending->timer,
                     [weak = std::weak_ptr<Answer>(pending)] {
                         if (auto self = weak.lock())
                             poll(self);
                     });
    queue.push_back(pending);
    pending->timer->start(pollMs);
    return pending->seen;
}

std::shared_ptr<const SeenModal> answerMessageBox(QMessageBox::StandardButton button,
                                                  int timeoutMs)
{
    return answerNextModal(
        [button](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (QAbstractButton* pressed = box ? box->button(button) : nullptr)
                QTest::mouseClick(pressed, Qt::LeftButton);
        },
        timeoutMs);
}

void startModalWatchdog(int ms)
{
    static QPointer<QWidget> suspect;
    static QDeadlineTimer since;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [ms] {
        QWidget* window = QApplication::activeModalWidget();
        if (window != suspect) {
            suspect = window;
            since = QDeadlineTimer(ms);
            return;
        }
        if (!window || !since.hasExpired())
            return;
        leftovers.append(QLatin1String("unanswered modal window ") + describe(window));
        suspect = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    });
    timer->start(50);
}

QStringList takeModalLeftovers()
{
    while (!queue.empty()) {
        leftovers.append(QStringLiteral("an answer still waits for a modal window"));
        retire(queue.front());
    }
    return std::exchange(leftovers, {});
}

}
