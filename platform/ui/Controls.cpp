/*
 * Builds labels, speed buttons and panels as children of the given parent, which owns and deletes
 * them.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/Panel.h"

#include <QLabel>

namespace ui {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QPoint at)
{
    auto* label = new QLabel(text, parent);
    // Read as Latin-1, so names must stay plain ASCII to be found again by the same text.
    label->setObjectName(QLatin1String(name));
    label->move(at);
    // Nothing else sizes a label placed by hand, so it is fitted to its text here.
    label->adjustSize();
    return label;
}

TSpeedButton* makeSpeedButton(QWidget* parent, const char* name, const QString& caption, Glyph glyph, QRect geometry,
                              TSpeedButton::GlyphSide side)
{
    auto* button = new TSpeedButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGlyph(drawGlyph(glyph), side);
    button->setGeometry(geometry);
    return button;
}

TPanel* makePanel(QWidget* parent, const char* name, Align align, int extent)
{
    auto* panel = new TPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->dockTo(align, extent);
    return panel;
}

}
