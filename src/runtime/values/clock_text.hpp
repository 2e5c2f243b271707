// Date text (MM-DD-YYYY) and time text (HH:MM:SS, rounded to the second,
// hours not wrapped) of the system clock.
#pragma once

#include "runtime/values/text.hpp"
#include "platform/platform.hpp"

namespace tiercopy::runtime {

Text dateText(const platform::DateTime& now);
Text timeText(const platform::DateTime& now);

inline Text dateText(platform::Clock& clock) { return dateText(clock.now()); }
inline Text timeText(platform::Clock& clock) { return timeText(clock.now()); }

}  // namespace tiercopy::runtime
