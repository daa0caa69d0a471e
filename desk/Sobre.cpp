/*
 * Lays out the About box at fixed positions, with three ways to close it: the button, Enter and
 * Esc. Closing only hides it, so showSobre can show the same object again.
 */
#include "desk/Sobre.h"

#include "app/Version.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Glyphs.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>

TfmSobre::TfmSobre(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("fmSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::Dialog);
    setPosition(Position::MainFormCenter);
    setClientSize(360, 200);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 12, 180, 94);
    Image1->setPixmap(QPixmap(QStringLiteral(":/logo.gif")));
    Image1->setScaledContents(true);
    Label1 = new QLabel(QStringLiteral("Vorquell System"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(ui::designFont(QStringLiteral("Arial"), 16, true));
    Label1->move(12, 114);
    Label1->adjustSize();
    // Both values go in with one arg call, so a percent sign inside the first is not taken for a
    // placeholder.
    lbVersoes = new QLabel(QStringLiteral("Versão %1\n%2").arg(programVersion(), libraryVersions()), this);
    lbVersoes->setObjectName(QStringLiteral("lbVersoes"));
    // Lets the versions be selected with the mouse and copied.
    lbVersoes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbVersoes->move(12, 138);
    lbVersoes->adjustSize();
    btFechar = new QPushButton(ui::drawGlyph(ui::Glyph::Exit), QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // Leaves 12 pixels at the right and below: 259 + 89 = 348 of 360, and 163 + 25 = 188 of 200.
    btFechar->setGeometry(259, 163, 89, 25);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
    setDefaultButton(btFechar);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
}
