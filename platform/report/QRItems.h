#pragma once
#include "platform/report/ReportTypes.h"

#include <QString>
#include <functional>
#include <optional>

namespace report {

// An item printed on a band. Its text is asked for each time its band prints.
class TQRPrintable {
public:
    // Throws std::invalid_argument when the name, the box or the font cannot be printed.
    TQRPrintable(QString name, ItemRect rect, Placement placement, ItemFont font);
    virtual ~TQRPrintable() = default;
    TQRPrintable(const TQRPrintable&) = delete;
    TQRPrintable& operator=(const TQRPrintable&) = delete;

    const QString& name() const { return m_name; }
    const ItemRect& rect() const { return m_rect; }
    Placement placement() const { return m_placement; }
    const ItemFont& font() const { return m_font; }
    // Words unless set: only boxes use it, a text-sized item always prints its whole text.
    TextFit fit() const { return m_fit; }
    void setFit(TextFit fit) { m_fit = fit; }

    virtual QString printedText(const Clock& clock) const = 0;
    // A filled block's span within its box, read when its band prints; nothing for a text.
    virtual std::optional<BlockSpan> blockSpan() const { return std::nullopt; }

private:
    QString m_name;
    ItemRect m_rect;
    Placement m_placement;
    ItemFont m_font;
    TextFit m_fit = TextFit::Words;
};

// Fixed text.
class TQRLabel : public TQRPrintable {
public:
    TQRLabel(QString name, QString caption, ItemRect rect, Placement placement, ItemFont font);
    QString printedText(const Clock& clock) const override;

private:
    QString m_caption;
};

// The text of a field of the current row, read when the band prints.
class TQRDBText : public TQRPrintable {
public:
    TQRDBText(QString name, std::function<QString()> fieldText, ItemRect rect, Placement placement,
              ItemFont font);
    QString printedText(const Clock& clock) const override;

private:
    std::function<QString()> m_fieldText;
};

// The moment the band prints, as dateTimeText() writes it.
class TQRSysData : public TQRPrintable {
public:
    TQRSysData(QString name, ItemRect rect, Placement placement, ItemFont font);
    QString printedText(const Clock& clock) const override;
};

}

namespace report {

// A filled block (a bar of a chart) across part of its box: from `span.from` to `span.to`,
// fractions of the box's width, read when the band prints and held to the box.
class TQRShape : public TQRPrintable {
public:
    TQRShape(QString name, std::function<BlockSpan()> span, ItemRect rect);
    QString printedText(const Clock& clock) const override;
    std::optional<BlockSpan> blockSpan() const override;

private:
    std::function<BlockSpan()> m_span;
};

}
