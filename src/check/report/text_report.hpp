// The report for a terminal or a log: sections in the order a run takes
// them, each fact and finding wrapped to 80 columns, colour only when asked.
#pragma once

#include <string>

#include "check/report/findings.hpp"

namespace tiercopy::check {

inline constexpr std::size_t kReportWidth = 80;

std::string textReport(const Report& report, bool colour);

// Words wrapped to width: the first line after first, the rest after
// indent blanks; a word longer than a line is cut where the line ends.
std::string wrapped(const std::string& first, const std::string& words, std::size_t indent,
                    std::size_t width = kReportWidth);

}  // namespace tiercopy::check
