#pragma once

#include <cstdint>
#include <string_view>

namespace tiercopy::runtime {

// The text of an error number; "Unprintable error" for numbers without one.
std::string_view messageText(std::uint16_t number);

namespace pieces {
inline constexpr std::string_view In = " in ";
inline constexpr std::string_view Line = "line ";
inline constexpr std::string_view Module = "module ";
inline constexpr std::string_view AtAddress = " at address ";
inline constexpr std::string_view HitAnyKey = "Hit any key to return to system";
inline constexpr std::string_view ModuleName = "TIERCOPY";
}  // namespace pieces

}  // namespace tiercopy::runtime
