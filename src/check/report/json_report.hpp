// The same findings as JSON, for scripts. Bytes of the node's files that are
// not printable ASCII are written as \u00XX, so the output is always valid.
#pragma once

#include <string>

#include "check/report/findings.hpp"

namespace tiercopy::check {

std::string jsonReport(const Report& report, int status);

}  // namespace tiercopy::check
