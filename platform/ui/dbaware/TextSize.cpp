/*
 * Keeps an edit within a size: the validator refuses a longer text whole, while a paste is trimmed
 * first.
 */
#include "platform/ui/dbaware/TextSize.h"

#include "platform/db/TextCut.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

QValidator::State TextSizeLimit::validate(QString& input, int&) const
{
    return input.size() <= m_size ? Acceptable : Invalid;
}

bool pasteWithinSize(QLineEdit& edit, const QKeyEvent& key, qsizetype size)
{
    if (!key.matches(QKeySequence::Paste) || edit.isReadOnly())
        return false;
    const QString clip = QGuiApplication::clipboard()->text();
    // The paste replaces the selection, so that counts as room: size 10, 8 units present, 3
    // selected leaves 5.
    const qsizetype room = size - (edit.text().size() - edit.selectedText().size());
    const QString fitting = db::cutToSize(clip, std::max<qsizetype>(room, 0));
    // Inserting an empty string would still delete the selection, so nothing is inserted when no
    // part of the clip fits.
    if (!fitting.isEmpty() || clip.isEmpty())
        edit.insert(fitting);
    return true;
}

}
