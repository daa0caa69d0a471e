#pragma once
#include <QIcon>
#include <QToolButton>

namespace ui {

// A speed button: flat until the mouse is over it, a glyph beside its caption (the two centred
// together in the button, a few pixels apart), never taking the keyboard focus. The "&" of the caption marks the Alt+letter that presses it, which works
// only while the button and the panel holding it are shown and enabled.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    enum class GlyphSide { Left, Right };

    explicit TSpeedButton(const QString& caption, QWidget* parent);

    void setGlyph(const QIcon& glyph, GlyphSide side = GlyphSide::Left);
    void setRaised(bool raised); // the raised, always-framed look instead of the flat one

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlyphSide m_side = GlyphSide::Left;
};

}
