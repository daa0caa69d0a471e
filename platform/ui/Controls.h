/*
 * Declares the factory functions for child controls; the parent owns what they return, so a caller
 * must not keep the pointer beyond the parent's life.
 */
#pragma once
#include "platform/ui/DockLayout.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/SpeedButton.h"

#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;

namespace ui {

// Only pointers are passed here; code that uses the panel's members includes Panel.h itself.
class TPanel;

// The windows' controls as they are designed: named, placed, and captioned.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QPoint at);
TSpeedButton* makeSpeedButton(QWidget* parent, const char* name, const QString& caption, Glyph glyph, QRect geometry,
                              TSpeedButton::GlyphSide side = TSpeedButton::GlyphSide::Left);
TPanel* makePanel(QWidget* parent, const char* name, Align align, int extent = 0);

}
