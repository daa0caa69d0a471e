#pragma once
#include <QFrame>

#include "platform/ui/DockLayout.h"

namespace ui {

// A panel as the program's windows use them: a container with bevels and an optional caption,
// docked to a side of its parent (see dock()) or placed at a designed geometry. Docked children
// stay inside the border and the bevels; children placed by geometry are positioned from the
// panel's top-left corner.
class TPanel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };

    explicit TPanel(QWidget* parent);

    // As a new panel is: outer bevel raised, no inner bevel, bevel width 1, no border.
    void setBevelOuter(Bevel bevel);
    void setBevelInner(Bevel bevel);
    void setBevelWidth(int width);
    void setBorderSingle(bool single);
    void setCaption(const QString& caption); // drawn centred

    void dockTo(Align align, int extent = 0) { dock(this, align, extent); }

    // Hiding a panel that holds the focus leaves the focus with the window itself, not with the
    // next control: the control's exit runs, and the window's next Tab starts from the top.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateClientMargins();

    Bevel m_outer = Bevel::Raised;
    Bevel m_inner = Bevel::None;
    int m_bevelWidth = 1;
    bool m_borderSingle = false;
    QString m_caption;
};

}
