// How the platform's refusals become error numbers.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.hpp"

namespace tiercopy::fileio {

// The number of a hardware fault the system reports during any file call;
// nothing for an ordinary refusal.
std::optional<std::uint16_t> systemFaultNumber(platform::Cause cause);

bool isAccessRefusal(platform::Cause cause);

// 70 for a sharing or lock conflict, 75 for any other refusal, or the
// number of a system fault.
std::uint16_t conflictOrAccessNumber(platform::Cause cause);

}  // namespace tiercopy::fileio
