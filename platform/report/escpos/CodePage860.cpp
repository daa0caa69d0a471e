#include "platform/report/escpos/CodePage860.h"

#include <array>

namespace escpos {

namespace {

// Bytes 0x80 to 0xAF of code page 860: the accented letters and signs. The rest of the upper
// half is box drawing and Greek, which no receipt prints, but for the degree sign.
constexpr std::array<char16_t, 48> upperHalf = {
    u'Ç', u'ü', u'é', u'â', u'ã', u'à', u'Á', u'ç', u'ê', u'Ê', u'è', u'Í', u'Ô', u'ì', u'Ã', u'Â',
    u'É', u'À', u'È', u'ô', u'õ', u'ò', u'Ú', u'ù', u'Ì', u'Õ', u'Ü', u'¢', u'£', u'Ù', u'₧', u'Ó',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'Ò', u'¬', u'½', u'¼', u'¡', u'«', u'»',
};

char byteOf(char16_t c)
{
    if (c >= 0x20 && c < 0x7f)
        return char(c);
    if (c == 0xa0)
        return ' ';
    if (c == u'°')
        return char(0xf8);
    for (std::size_t i = 0; i < upperHalf.size(); ++i)
        if (upperHalf[i] == c)
            return char(0x80 + i);
    return '?';
}

}

QByteArray toCodePage860(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the first plane is one unknown character, not two.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += '?';
            ++i;
        } else {
            out += byteOf(text[i].unicode());
        }
    }
    return out;
}

}
