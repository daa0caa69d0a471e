/*
 * Draws the button icons in code with QPainter. drawGlyph() prepares a transparent pixmap, scales
 * the painter from the 16-unit grid to its pixels and hands it to draw(), which composes the glyph
 * from the shared shapes and a few strokes of its own. The shapes leave their pen and brush set on
 * the painter, so a case must set what it needs after calling one. Later strokes cover earlier
 * ones, which makes the order of the calls part of the picture.
 */
#include "platform/ui/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {

namespace {

// Every glyph is drawn on a 16 x 16 grid and scaled to the size asked for.
const QColor ink(40, 40, 40);
const QColor paper(255, 255, 255);
const QColor green(0, 140, 40);
const QColor red(200, 30, 30);
const QColor brown(170, 110, 50);
const QColor blue(40, 90, 180);

void sheet(QPainter& p)
{
    QPainterPath path;
    path.moveTo(3, 1);
    path.lineTo(10, 1);
    path.lineTo(13, 4);
    path.lineTo(13, 15);
    path.lineTo(3, 15);
    path.closeSubpath();
    p.setPen(QPen(ink, 1));
    p.setBrush(paper);
    p.drawPath(path);
    p.drawPolyline(QPolygonF({QPointF(10, 1), QPointF(10, 4), QPointF(13, 4)}));
}

// `at` is the top centre of the head, and the figure reaches 5 units to each side and 12 down.
// drawChord() counts angles in sixteenths of a degree, so 180 * 16 keeps the upper half of the
// ellipse as the shoulders.
void person(QPainter& p, QPointF at, const QColor& colour)
{
    p.setPen(QPen(ink, 0.8));
    p.setBrush(colour);
    p.drawEllipse(QRectF(at.x() - 2.5, at.y(), 5, 5));
    p.drawChord(QRectF(at.x() - 5, at.y() + 6, 10, 12), 0, 180 * 16);
}

void plus(QPainter& p, QPointF centre)
{
    p.setPen(QPen(green, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(centre - QPointF(3, 0), centre + QPointF(3, 0));
    p.drawLine(centre - QPointF(0, 3), centre + QPointF(0, 3));
}

void tick(QPainter& p)
{
    p.setPen(QPen(green, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
}

void cross(QPainter& p)
{
    p.setPen(QPen(red, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

// The top and right faces stand 3 units above and to the right of `front`, so the caller must
// leave that room: a front of (1.5, 5.5, 10, 9) reaches x = 14.5 and y = 2.5.
void box(QPainter& p, const QRectF& front)
{
    p.setPen(QPen(ink, 0.8));
    p.setBrush(brown);
    p.drawRect(front);
    p.setBrush(brown.lighter(130));
    p.drawPolygon(QPolygonF({front.topLeft(), front.topLeft() + QPointF(3, -3),
                             front.topRight() + QPointF(3, -3), front.topRight()}));
    p.setBrush(brown.darker(120));
    p.drawPolygon(QPolygonF({front.topRight(), front.topRight() + QPointF(3, -3),
                             front.bottomRight() + QPointF(3, -3), front.bottomRight()}));
}

// The shaft stops 2 units short of the tip so that its blunt end stays hidden under the head. From
// x = 8 with a length of 7.5, the shaft ends at 13.5 and the head runs from 12 to 15.5.
void arrowRight(QPainter& p, QPointF from, qreal length, const QColor& colour)
{
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, from + QPointF(length - 2, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPointF tip = from + QPointF(length, 0);
    p.drawPolygon(QPolygonF({tip, tip + QPointF(-3.5, -3), tip + QPointF(-3.5, 3)}));
}

// A value with no case here draws nothing and gives a fully transparent icon.
void draw(QPainter& p, Glyph glyph)
{
    switch (glyph) {
    case Glyph::New:
        sheet(p);
        plus(p, QPointF(11, 11.5));
        break;
    case Glyph::Edit:
        sheet(p);
        p.setPen(QPen(blue, 2.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(6, 12), QPointF(14, 4));
        // The thin dark point carries on the line of the blue shaft from its lower end.
        p.setPen(QPen(ink, 1));
        p.drawLine(QPointF(4.5, 13.5), QPointF(6, 12));
        break;
    case Glyph::Release:
        box(p, QRectF(1.5, 6.5, 8, 8));
        arrowRight(p, QPointF(8, 10.5), 7.5, green);
        break;
    case Glyph::Print:
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 6));
        // The body goes over the lower edge of the back sheet, and the front sheet then goes over
        // the body.
        p.setBrush(QColor(160, 160, 160));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case Glyph::Delete:
        cross(p);
        break;
    case Glyph::Exit:
        p.setPen(QPen(ink, 1));
        p.setBrush(brown);
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setBrush(QColor(230, 200, 60));
        p.drawEllipse(QRectF(7, 8, 1.5, 1.5));
        arrowRight(p, QPointF(8, 5), 7.5, red);
        break;
    case Glyph::All:
        // The rows are 3.5 apart, with squares starting at 2, 5.5, 9 and 12.5; each line runs 1
        // unit lower, level with the middle of its 2-unit square.
        for (int row = 0; row < 4; ++row) {
            p.setPen(Qt::NoPen);
            p.setBrush(blue);
            p.drawRect(QRectF(1.5, 2 + row * 3.5, 2, 2));
            p.setPen(QPen(ink, 1.2));
            p.drawLine(QPointF(5, 3 + row * 3.5), QPointF(14.5, 3 + row * 3.5));
        }
        break;
    case Glyph::Pending:
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(red, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
        p.drawLine(QPointF(8, 8), QPointF(11.5, 10));
        break;
    case Glyph::Day:
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawRect(QRectF(1.5, 2.5, 13, 12));
        p.setBrush(red);
        p.drawRect(QRectF(1.5, 2.5, 13, 3));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Columns start at 3, 6, 9 and 12 and rows at 7, 9.5 and 12, so the last mark ends at
        // 13.5, inside the frame's 14.5.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column)
                p.drawRect(QRectF(3 + column * 3, 7 + row * 2.5, 1.5, 1.5));
        }
        break;
    case Glyph::Products:
        box(p, QRectF(1.5, 5.5, 10, 9));
        break;
    case Glyph::Clients:
        // The figure behind is drawn first, so the nearer one overlaps it.
        person(p, QPointF(10.5, 1), QColor(120, 150, 210));
        person(p, QPointF(5.5, 3), blue);
        break;
    case Glyph::Confirm:
        tick(p);
        break;
    case Glyph::Cancel:
        p.setPen(QPen(red, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(4, 12), QPointF(12, 4));
        break;
    case Glyph::Search:
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(brown.darker(130), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
        break;
    case Glyph::NewClient:
        person(p, QPointF(6, 1), blue);
        plus(p, QPointF(12, 4));
        break;
    }
}

}

QIcon drawGlyph(Glyph glyph, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dividing by 16.0 keeps the fraction: a size of 24 scales by 1.5, where whole numbers would
    // give 1.
    painter.scale(size / 16.0, size / 16.0);
    draw(painter, glyph);
    // Painting ends before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(pixmap);
}

}
