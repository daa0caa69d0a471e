/*
 * Paints a flat tool button whose glyph and caption sit together in the middle. setGlyph() and
 * setRaised() only store settings; paintEvent() has the style draw an empty frame, then measures
 * the two parts and places them itself, on the side that m_side names.
 */
#include "platform/ui/SpeedButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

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
    // An icon without fixed sizes, such as a null one, reports none, and the button then keeps the
    // icon size it had.
    if (!sizes.isEmpty())
        setIconSize(sizes.first());
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    m_side = side;
    update();
}

// The style would put the glyph at the button's edge, far from a short caption: the frame is
// the style's, the glyph and caption are placed here as one centred group.
void TSpeedButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    const QIcon glyph = option.icon;
    // Emptied after the copies are taken, so that the style draws the frame alone and nothing
    // appears twice.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    constexpr int spacing = 4;
    const QSize glyphSize = glyph.isNull() ? QSize() : iconSize();
    // The mnemonic mark is not drawn as a character, so it must not count towards the width.
    const int captionWidth = caption.isEmpty() ? 0 : fontMetrics().horizontalAdvance(QString(caption).remove(QLatin1Char('&')));
    const int gap = glyphSize.isValid() && captionWidth > 0 ? spacing : 0;
    const int groupWidth = (glyphSize.isValid() ? glyphSize.width() : 0) + gap + captionWidth;
    const bool down = option.state & QStyle::State_Sunken;
    // In a button 100 wide, a glyph of 16, the gap of 4 and a caption of 40 make 60: the glyph
    // starts at 20 and the caption at 40. A pressed button shifts both by one pixel right and
    // down.
    int x = (width() - groupWidth) / 2 + (down ? 1 : 0);
    const int y = down ? 1 : 0;
    const QRect all = rect().translated(0, y);
    const auto drawGlyph = [&] {
        if (!glyphSize.isValid())
            return;
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        glyph.paint(&painter, QRect(QPoint(x, all.top() + (height() - glyphSize.height()) / 2), glyphSize), Qt::AlignCenter, mode);
        // Both lambdas advance the shared x, so the order they are called in decides which part
        // stands on the left.
        x += glyphSize.width() + gap;
    };
    const auto drawCaption = [&] {
        if (captionWidth == 0)
            return;
        painter.drawItemText(QRect(x, all.top(), captionWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                             palette(), isEnabled(), caption, QPalette::ButtonText);
        x += captionWidth + gap;
    };
    if (m_side == GlyphSide::Left) {
        drawGlyph();
        drawCaption();
    } else {
        drawCaption();
        drawGlyph();
    }
}

void TSpeedButton::setRaised(bool raised)
{
    setAutoRaise(!raised);
}

}
