#include "platform/blank_padding.hpp"

#include <utility>

namespace tiercopy::platform {

namespace {

std::string_view withoutEndBlanks(std::string_view part) {
  const auto last = part.find_last_not_of(' ');
  // Blanks alone stay: they lead the part as much as they end it.
  return last == std::string_view::npos ? part : part.substr(0, last + 1);
}

}  // namespace

std::string_view unpadded(std::string_view component, std::string& scratch) {
  const auto point = component.find('.');
  const std::string_view name = withoutEndBlanks(component.substr(0, point));
  if (point == std::string_view::npos) return name;
  const std::string_view extension = component.substr(point + 1);
  const std::string_view kept = withoutEndBlanks(extension);
  if (!extension.empty() && kept.find_first_not_of(' ') == std::string_view::npos) return name;
  if (name.size() == point) return component.substr(0, point + 1 + kept.size());
  scratch.assign(name).append(1, '.').append(kept);
  return scratch;
}

std::string_view unpaddedPath(std::string_view path, std::string& scratch) {
  std::string part;
  std::string built;
  bool changed = false;
  std::size_t start = 0;
  for (;;) {
    auto end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(start, end - start);
    const std::string_view kept = unpadded(component, part);
    if (!changed && kept != component) {
      changed = true;
      built.assign(path.substr(0, start));
    }
    if (changed) {
      built.append(kept);
      if (end < path.size()) built.append(1, '\\');
    }
    if (end == path.size()) break;
    start = end + 1;
  }
  if (!changed) return path;
  scratch = std::move(built);
  return scratch;
}

}  // namespace tiercopy::platform
