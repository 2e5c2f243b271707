/*
 * Compares names by folding only the ASCII letters a to z, so no locale changes the result.
 */
#include "bridge/marker_names.hpp"

namespace tiercopy::bridge {

namespace {
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool sameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::optional<std::string> findDosName(const std::vector<std::string>& names, std::string_view wanted) {
  std::optional<std::string> found;
  for (const auto& name : names) {
    // An exact spelling wins even after a match by case alone; otherwise the first such match in
    // the list is returned.
    if (name == wanted) return name;
    if (!found && sameDosName(name, wanted)) found = name;
  }
  return found;
}

}  // namespace tiercopy::bridge
