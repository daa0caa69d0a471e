#include "platform/ui/SpeedButton.h"

namespace ui {

TSpeedButton::TSpeedButton(const QString& caption, QWidget* parent) : QToolButton(parent)
{
    setText(caption);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TSpeedButton::setGlyph(const QIcon& glyph, GlyphSide side)
{
    setIcon(glyph);
    const QList<QSize> sizes = glyph.availableSizes();
    if (!sizes.isEmpty())
        setIconSize(sizes.first());
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // The style lays the glyph out at the leading edge; a right-to-left button leads from the
    // right. The caption has no words to reorder, only its place changes.
    setLayoutDirection(side == GlyphSide::Right ? Qt::RightToLeft : Qt::LeftToRight);
}

void TSpeedButton::setRaised(bool raised)
{
    setAutoRaise(!raised);
}

}
