// What a run's console lines say about it, in a few words for the log.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge {

// `end` is nothing when the run was not this bridge's child (it was started
// before a restart), so its exit is not known.
// The lines show that the run got to its end: the last line of a complete
// run, or an error number.
bool showsEnd(std::string_view console);

std::string runOutcome(std::string_view console, const std::optional<RunEnd>& end);

}  // namespace tiercopy::bridge
