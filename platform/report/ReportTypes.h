#pragma once
#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

// Lengths in the report layer are millimetres, as reports are laid out on paper.
namespace report {

struct ItemFont {
    QString family;
    double pointSize = 0;
    bool bold = false;

    friend bool operator==(const ItemFont&, const ItemFont&) = default;
};

// An item's position is measured from the top-left corner of its band.
struct ItemRect {
    double left = 0;
    double top = 0;
    double width = 0; // only boxes have a width of their own; a text-sized item takes its text's
    double height = 0;
};

enum class Placement {
    TextLeft,             // as wide as its text, starting at `left`
    TextCentredOnBand,    // as wide as its text, its middle on the band's middle; `left` unused
    BoxLeft,              // a box of `width`, text starting at the box's left edge
    BoxRight,             // a box of `width`, text ending at the box's right edge
    BoxCentredTextCentred // a box of `width` centred on the band, text centred in it; `left` unused
};

enum class Alignment { Left, Right, Centre };

// The part of a block's box it fills, as fractions of the box's width.
struct BlockSpan {
    double from = 0;
    double to = 0;
};

// How a box prints a text wider than itself.
enum class TextFit {
    Words, // the leading whole words that fit on its one line; a first word too wide is cut
    Whole  // never cut (an amount): the box grows, or the text prints smaller (see fitWhole())
};

// The paper is described upright: width across, length down. Margins are measured from the
// paper's edges, never from the printer's printable area. A new report starts on A4 with 10 mm
// margins until it is given its own paper.
struct PageSettings {
    double paperWidth = 210;
    double paperLength = 297;
    double topMargin = 10;
    double bottomMargin = 10;
    double leftMargin = 10;
    double rightMargin = 10;
    // Bands span the page between the side margins unless the report says otherwise.
    std::optional<double> bandWidth;

    double effectiveBandWidth() const { return bandWidth.value_or(paperWidth - leftMargin - rightMargin); }
    double printableLength() const { return paperLength - topMargin - bottomMargin; }
};

// Throws std::invalid_argument naming the first setting that cannot describe a page.
void validate(const PageSettings& page);

// The rows a sub-detail band prints: first() moves to the first row, eof() tells that the rows
// are exhausted, next() moves on. Errors they raise end the generation and reach the caller.
struct BandSource {
    std::function<void()> first;
    std::function<bool()> eof;
    std::function<void()> next;
};

using Clock = std::function<QDateTime()>;

// Where an error of a command the operator gave in a report's window goes (the program's error
// box), so that it never unwinds through Qt's frames. Without one, the error propagates.
using ErrorHandler = std::function<void(std::exception_ptr)>;
void runHandled(const ErrorHandler& onError, const std::function<void()>& command);

}
