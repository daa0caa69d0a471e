/*
 * Builds report bands and the items placed on them, refusing unusable input by exception as each
 * is made. A band owns its items and child bands, and each add call returns a reference to the new
 * object so the caller can go on configuring it. A sub-detail is a band with a row source and an
 * optional footer, itself a plain band.
 */
#include "platform/report/QRBands.h"

#include <cmath>
#include <stdexcept>

namespace report {

namespace {

std::string named(const QString& name, const char* message)
{
    return (name + QLatin1String(": ") + QString::fromUtf8(message)).toStdString();
}

}

TQRBand::TQRBand(QString name, double height) : m_name(std::move(name)), m_height(height)
{
    if (m_name.isEmpty())
        throw std::invalid_argument("faixa do relatório: uma faixa precisa de um nome");
    // NaN compares false with everything, so `height <= 0` alone would let it through.
    if (!std::isfinite(height) || height <= 0)
        throw std::invalid_argument(named(m_name, "a altura deve ser positiva"));
}

template <class Item>
Item& TQRBand::add(std::unique_ptr<Item> item)
{
    // Taken before the move empties `item`; it stays valid as m_items grows, since the vector
    // moves the pointers and not the items.
    Item& added = *item;
    m_items.push_back(std::move(item));
    return added;
}

TQRLabel& TQRBand::addLabel(QString name, QString caption, ItemRect rect, Placement placement, ItemFont font)
{
    return add(std::make_unique<TQRLabel>(std::move(name), std::move(caption), rect, placement, std::move(font)));
}

TQRDBText& TQRBand::addDBText(QString name, std::function<QString()> fieldText, ItemRect rect,
                              Placement placement, ItemFont font)
{
    return add(std::make_unique<TQRDBText>(std::move(name), std::move(fieldText), rect, placement,
                                           std::move(font)));
}

TQRSysData& TQRBand::addSysData(QString name, ItemRect rect, Placement placement, ItemFont font)
{
    return add(std::make_unique<TQRSysData>(std::move(name), rect, placement, std::move(font)));
}

TQRShape& TQRBand::addShape(QString name, std::function<BlockSpan()> span, ItemRect rect)
{
    return add(std::make_unique<TQRShape>(std::move(name), std::move(span), rect));
}

TQRBand& TQRBand::addChild(QString name, double height)
{
    m_children.push_back(std::make_unique<TQRBand>(std::move(name), height));
    return *m_children.back();
}

TQRSubDetail::TQRSubDetail(QString name, double height, BandSource source)
    : TQRBand(std::move(name), height), m_source(std::move(source))
{
    // The parameter `name` was moved into the base by now and hides the method, hence
    // this->name().
    if (!m_source.first || !m_source.eof || !m_source.next)
        throw std::invalid_argument(named(this->name(), "a fonte da faixa precisa de first, eof e next"));
}

TQRBand& TQRSubDetail::addFooter(QString name, double height)
{
    // The message names the sub-detail, not the footer being refused.
    if (m_footer)
        throw std::logic_error(named(this->name(), "o sub-detalhe já tem um rodapé"));
    m_footer = std::make_unique<TQRBand>(std::move(name), height);
    return *m_footer;
}

}
