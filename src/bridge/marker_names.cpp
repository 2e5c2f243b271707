/*
 * Matches DOS names against a host's listing.
 */
#include "bridge/marker_names.hpp"

#include "platform/ascii.hpp"

namespace tiercopy::bridge {

bool sameDosName(std::string_view a, std::string_view b) { return platform::sameCaseAside(a, b); }

std::optional<std::string> findDosName(const std::vector<std::string>& names, std::string_view wanted) {
  std::optional<std::string> found;
  for (const auto& name : names) {
    // An exact spelling wins wherever it stands; otherwise the first name that differs only in
    // case is taken.
    if (name == wanted) return name;
    if (!found && sameDosName(name, wanted)) found = name;
  }
  return found;
}

}  // namespace tiercopy::bridge
