#pragma once
#include <QLayout>
#include <QList>

namespace ui {

enum class Align { Top, Bottom, Left, Right, Client };

// Docks a child to a side of its parent, as the program's windows place their panels and
// grids: the top ones stacked from the top in the order docked, the bottom ones from the
// bottom, then the left and right ones in the height left over, and the client ones fill the
// rest. A hidden child gives up its space. extent is the height (Top, Bottom) or width (Left,
// Right) in pixels; Client ignores it. Children not docked keep the geometry they are given.
void dock(QWidget* child, Align align, int extent = 0);

class DockLayout : public QLayout {
    Q_OBJECT
public:
    explicit DockLayout(QWidget* parent);
    ~DockLayout() override;

    void addDocked(QWidget* child, Align side, int extent);

    void addItem(QLayoutItem* item) override; // docks it as Client
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Docked {
        QLayoutItem* item;
        Align align;
        int extent;
    };
    QList<Docked> m_items;
};

}
