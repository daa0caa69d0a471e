#include "platform/report/ReportTypes.h"

#include <cmath>
#include <stdexcept>

namespace report {

namespace {

void require(bool holds, const char* message)
{
    if (!holds)
        throw std::invalid_argument(std::string("page settings: ") + message);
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
    require(std::isfinite(page.paperWidth) && page.paperWidth > 0, "the paper width must be positive");
    require(std::isfinite(page.paperLength) && page.paperLength > 0, "the paper length must be positive");
    require(nonNegative(page.topMargin) && nonNegative(page.bottomMargin) && nonNegative(page.leftMargin)
                && nonNegative(page.rightMargin),
            "margins must not be negative");
    require(page.printableLength() > 0, "the top and bottom margins leave no room on the paper");
    require(page.paperWidth - page.leftMargin - page.rightMargin > 0,
            "the side margins leave no room on the paper");
    require(std::isfinite(page.effectiveBandWidth()) && page.effectiveBandWidth() > 0,
            "the band width must be positive");
}

}
