#include "platform/report/ReportFonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QImage>

namespace report {

namespace {

const QPaintDevice& referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMetre = qRound(referenceDpi / mmPerInch * 1000);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

QString metricTwin(const QString& family)
{
    if (family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    return {};
}

}

QString resolvedFamily(const QString& family)
{
    // Asking the font database costs a search of fontconfig's lists, and every printed item
    // asks: the answer is kept for the run, as the fonts installed do not change under it.
    static QHash<QString, QString> resolved;
    if (const auto it = resolved.constFind(family); it != resolved.cend())
        return *it;
    // fontconfig usually maps these itself, but only where its alias rules are installed; asking
    // for the twin by name makes the choice the same on every machine that has the twin.
    const QString twin = metricTwin(family);
    const bool useTwin = !twin.isEmpty() && !QFontDatabase::hasFamily(family) && QFontDatabase::hasFamily(twin);
    return *resolved.insert(family, useTwin ? twin : family);
}

QFont resolvedFont(const ItemFont& font)
{
    QFont f(resolvedFamily(font.family));
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    return f;
}

double TextMeasure::widthMm(const ItemFont& font, const QString& text)
{
    return metrics(font).horizontalAdvance(text) * mmPerInch / referenceDpi;
}

double TextMeasure::ascentMm(const ItemFont& font)
{
    return metrics(font).ascent() * mmPerInch / referenceDpi;
}

const QFontMetricsF& TextMeasure::metrics(const ItemFont& font)
{
    const auto key = std::make_tuple(font.family, font.pointSize, font.bold);
    auto it = m_metrics.find(key);
    if (it == m_metrics.end())
        it = m_metrics.emplace(key, QFontMetricsF(resolvedFont(font), &referenceDevice())).first;
    return it->second;
}

}
