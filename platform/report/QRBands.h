#pragma once
#include "platform/report/QRItems.h"

#include <memory>
#include <vector>

namespace report {

// A strip of the page as wide as the report's bands; its items are placed from its top-left
// corner. A band is never split across pages.
class TQRBand {
public:
    // Throws std::invalid_argument for an empty name or a height that is not positive.
    TQRBand(QString name, double height);
    TQRBand(const TQRBand&) = delete;
    TQRBand& operator=(const TQRBand&) = delete;

    const QString& name() const { return m_name; }
    double height() const { return m_height; }
    const std::vector<std::unique_ptr<TQRPrintable>>& items() const { return m_items; }

    TQRLabel& addLabel(QString name, QString caption, ItemRect rect, Placement placement, ItemFont font);
    TQRDBText& addDBText(QString name, std::function<QString()> fieldText, ItemRect rect, Placement placement,
                         ItemFont font);
    TQRSysData& addSysData(QString name, ItemRect rect, Placement placement, ItemFont font);
    TQRShape& addShape(QString name, std::function<BlockSpan()> span, ItemRect rect);

    // Asked each time the band is about to print; a band told no is left out, taking no room.
    // Without one the band always prints.
    void setPrintWhen(std::function<bool()> printWhen) { m_printWhen = std::move(printWhen); }
    bool printsNow() const { return !m_printWhen || m_printWhen(); }

    // The room the band needs below its top on the page it starts (itself and the bands that
    // should stay with it, a chart's title and its rows), asked each time it is about to print:
    // with less room left it starts a new page, unless even a fresh page could not hold that
    // much. Without one a band needs only its own height.
    void setKeepRoom(std::function<double()> room) { m_keepRoom = std::move(room); }
    double keepRoom() const { return m_keepRoom ? m_keepRoom() : 0.0; }

    // A child band takes its place right after its parent's, whether the parent printed or was
    // left out, and prints by its own condition: two alternative layouts of one place in the
    // report are a parent and its child, each told when it prints.
    TQRBand& addChild(QString name, double height);
    const std::vector<std::unique_ptr<TQRBand>>& children() const { return m_children; }

private:
    template <class Item>
    Item& add(std::unique_ptr<Item> item);

    QString m_name;
    double m_height;
    std::vector<std::unique_ptr<TQRPrintable>> m_items;
    std::function<bool()> m_printWhen;
    std::function<double()> m_keepRoom;
    std::vector<std::unique_ptr<TQRBand>> m_children;
};

// A band printed once per row of its source, after the report's detail band, followed by its
// footer band after the last row. With print-if-empty on, a source without rows still prints
// the band once (and then the footer); with it off, neither prints.
class TQRSubDetail : public TQRBand {
public:
    // Throws std::invalid_argument when the source lacks one of its three moves.
    TQRSubDetail(QString name, double height, BandSource source);

    const BandSource& source() const { return m_source; }
    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPrintIfEmpty(bool on) { m_printIfEmpty = on; }

    // Throws std::logic_error when the sub-detail already has a footer.
    TQRBand& addFooter(QString name, double height);
    const TQRBand* footer() const { return m_footer.get(); }

private:
    BandSource m_source;
    bool m_printIfEmpty = true;
    std::unique_ptr<TQRBand> m_footer;
};

}
