/*
 * Rejects page settings that cannot describe a page, and runs commands so that an exception
 * reaches a handler instead of the caller's frames. The page checks run in order and stop at the
 * first that fails, so the later ones subtract margins and sizes already known to be finite.
 */
#include "platform/report/ReportTypes.h"

#include <cmath>
#include <stdexcept>

namespace report {

namespace {

void require(bool holds, const char* message)
{
    if (!holds)
        throw std::invalid_argument(std::string("configuração da página: ") + message);
}

bool nonNegative(double v) { return std::isfinite(v) && v >= 0; }

}

void runHandled(const ErrorHandler& onError, const std::function<void()>& command)
{
    if (!onError) {
        command();
        return;
    }
    std::exception_ptr error;
    try {
        command();
    } catch (...) {
        error = std::current_exception();
    }
    // Handled outside the catch block: the handler's box runs a loop of its own.
    if (error)
        onError(error);
}

void validate(const PageSettings& page)
{
    // Infinity would pass the comparison with zero, hence the separate test for finite values.
    require(std::isfinite(page.paperWidth) && page.paperWidth > 0, "a largura do papel deve ser positiva");
    require(std::isfinite(page.paperLength) && page.paperLength > 0, "o comprimento do papel deve ser positivo");
    require(nonNegative(page.topMargin) && nonNegative(page.bottomMargin) && nonNegative(page.leftMargin)
                && nonNegative(page.rightMargin),
            "as margens não podem ser negativas");
    require(page.printableLength() > 0, "as margens de cima e de baixo não deixam espaço no papel");
    require(page.paperWidth - page.leftMargin - page.rightMargin > 0,
            "as margens dos lados não deixam espaço no papel");
    // Only a band width set explicitly can fail here: the default is the width between the side
    // margins, just checked.
    require(std::isfinite(page.effectiveBandWidth()) && page.effectiveBandWidth() > 0,
            "a largura das faixas deve ser positiva");
}

}
