/*
 * Splits a path at '/' and rebuilds it from the parts that remain, so "/a//b/../c/" becomes
 * "/a/c".
 */
#include "bridge/host/slash_paths.hpp"

#include <vector>

namespace tiercopy::bridge {

std::string cleanSlashPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    auto slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(at, slash - at);
    if (part == "..") {
      // At the root there is nothing to take back: "/../a" becomes "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string result;
  for (const auto& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

}  // namespace tiercopy::bridge
