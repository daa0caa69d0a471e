#pragma once
#include <QString>

class QDialog;

namespace ui {

// Runs a dialog modal to the whole program; afterwards the window that had the focus has it
// again (see FocusReturn).
int execModal(QDialog& dialog);

// The standard error box: modal to the whole program, error icon, one OK button, the program's
// title, the text as errorBoxText() makes it. Object name "ErrorBox".
void showErrorBox(const QString& text);

// The program-wide question: buttons Yes and No, no icon, modal to the whole program. Only Yes
// consents; No, Esc and the close box all answer no. Object name "YesNoBox".
bool askYesNo(const QString& text, const QString& title);

// The program's title: the executable's name without its extension, its first letter upper
// case and the rest lower case ("/usr/bin/vorquell" -> "Vorquell").
QString programTitle(const QString& executablePath);
QString programTitle();

// An error text as the error box shows it: a full stop is added when the last character's code
// is above that of the full stop ("abc" -> "abc.", while "abc!" and "abc)" stay as they are).
QString errorBoxText(const QString& text);

}
