/*
 * Builds the program's titles and message boxes. Both boxes live on the stack and go through
 * execModal(), which returns once the box has closed.
 */
#include "platform/ui/MessageBoxes.h"

#include "platform/ui/FocusReturn.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace ui {

int execModal(QDialog& dialog)
{
    // Declared before exec() so that its destructor runs after the dialog has closed, and also if
    // exec() is left by an exception.
    const FocusReturn focusReturn;
    dialog.setWindowModality(Qt::ApplicationModal);
    return dialog.exec();
}

QString programTitle(const QString& executablePath)
{
    const QString name = QFileInfo(executablePath).completeBaseName();
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString programTitle()
{
    return programTitle(QCoreApplication::applicationFilePath());
}

QString errorBoxText(const QString& text)
{
    // The codes are compared, so a text ending in a digit, "error 5", gains a stop as well; an
    // empty text has no last character to look at.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void showErrorBox(const QString& text)
{
    // No parent: the box must not die with a window that closes while it is up.
    QMessageBox box(QMessageBox::Critical, programTitle(), errorBoxText(text), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    execModal(box);
}

bool askYesNo(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("YesNoBox"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return execModal(box) == QMessageBox::Yes;
}

}
