/*
 * Checks the items of a report when they are built and gives what each prints when its band does.
 * The base constructor validates what all items share, and the derived ones then check their own
 * callback. Text comes through printedText(), which a label, a field and a clock item each answer
 * from a different source; a block answers with an empty text and gives a span through blockSpan()
 * instead.
 */
#include "platform/report/QRItems.h"

#include "platform/report/DateTimeText.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace report {

namespace {

bool isBox(Placement p)
{
    return p == Placement::BoxLeft || p == Placement::BoxRight || p == Placement::BoxCentredTextCentred;
}

// `v >= 0` already turns NaN away; isfinite is there for infinity.
bool nonNegative(double v) { return std::isfinite(v) && v >= 0; }

void require(bool holds, const QString& name, const char* message)
{
    if (!holds)
        throw std::invalid_argument((name + QLatin1String(": ") + QString::fromUtf8(message)).toStdString());
}

}

TQRPrintable::TQRPrintable(QString name, ItemRect rect, Placement placement, ItemFont font)
    : m_name(std::move(name)), m_rect(rect), m_placement(placement), m_font(std::move(font))
{
    // Checked first because the messages below begin with the item's name; here there is none, so
    // a general phrase stands in.
    require(!m_name.isEmpty(), QStringLiteral("item do relatório"), "um item precisa de um nome");
    require(nonNegative(rect.left) && nonNegative(rect.top) && nonNegative(rect.width), m_name,
            "a posição e a largura não podem ser negativas");
    require(std::isfinite(rect.height) && rect.height > 0, m_name, "a altura deve ser positiva");
    // A width of 0 passes for the other placements, but not for a box.
    require(!isBox(placement) || rect.width > 0, m_name, "uma caixa precisa de uma largura positiva");
    require(!m_font.family.isEmpty(), m_name, "a fonte precisa de uma família");
    require(std::isfinite(m_font.pointSize) && m_font.pointSize > 0, m_name, "o tamanho da fonte deve ser positivo");
}

TQRLabel::TQRLabel(QString name, QString caption, ItemRect rect, Placement placement, ItemFont font)
    : TQRPrintable(std::move(name), rect, placement, std::move(font)), m_caption(std::move(caption))
{
}

QString TQRLabel::printedText(const Clock&) const { return m_caption; }

TQRDBText::TQRDBText(QString name, std::function<QString()> fieldText, ItemRect rect, Placement placement,
                     ItemFont font)
    : TQRPrintable(std::move(name), rect, placement, std::move(font)), m_fieldText(std::move(fieldText))
{
    // A std::function can be empty, and calling it would throw std::bad_function_call;
    // printedText() would swallow that and print blanks, so it is refused here.
    require(bool(m_fieldText), this->name(), "um campo de dados precisa do texto do seu campo");
}

QString TQRDBText::printedText(const Clock&) const
{
    // A field whose text cannot be produced prints nothing and the report goes on; failures of
    // moving through the rows are not caught here and do end the report.
    try {
        // Only exceptions derived from std::exception become an empty text; others pass through.
        return m_fieldText();
    } catch (const std::exception&) {
        return {};
    }
}

TQRSysData::TQRSysData(QString name, ItemRect rect, Placement placement, ItemFont font)
    : TQRPrintable(std::move(name), rect, placement, std::move(font))
{
}

QString TQRSysData::printedText(const Clock& clock) const { return dateTimeText(clock()); }

// A block prints no text: the font only satisfies what every item has.
TQRShape::TQRShape(QString name, std::function<BlockSpan()> span, ItemRect rect)
    : TQRPrintable(std::move(name), rect, Placement::BoxLeft, ItemFont{QStringLiteral("Courier New"), 8, false}),
      m_span(std::move(span))
{
    require(bool(m_span), this->name(), "a block needs its span");
}

QString TQRShape::printedText(const Clock&) const { return {}; }

// Reads the span afresh on each call and brings it into order within 0 to 1. Unlike a field's
// text, an exception from the callback is not caught here.
std::optional<BlockSpan> TQRShape::blockSpan() const
{
    BlockSpan s = m_span();
    // A value that is not finite becomes 0, so even positive infinity gives 0 and not 1.
    const auto held = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    s.from = held(s.from);
    // Keeps the end from falling before the start: 0.7 to 0.4 becomes 0.7 to 0.7, a span of no
    // width, and -0.5 to 1.5 becomes 0 to 1.
    s.to = std::max(s.from, held(s.to));
    return s;
}

}
