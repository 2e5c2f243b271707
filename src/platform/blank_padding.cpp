#include "platform/blank_padding.hpp"

#include <utility>

namespace tiercopy::platform {

namespace {

std::string_view withoutEndBlanks(std::string_view part) {
  const auto last = part.find_last_not_of(' ');
  // Blanks alone stay: they lead the part as much as they end it.
  return last == std::string_view::npos ? part : part.substr(0, last + 1);
}

struct Parts {
  std::string_view name;
  std::string_view extension;
  // Keeps "A." apart from "A", whose extensions are both empty.
  bool point = false;
  bool operator==(const Parts&) const = default;
};

Parts unpaddedParts(std::string_view component) {
  const auto point = component.find('.');
  const std::string_view name = withoutEndBlanks(component.substr(0, point));
  if (point == std::string_view::npos) return {name, {}, false};
  const std::string_view extension = component.substr(point + 1);
  const std::string_view kept = withoutEndBlanks(extension);
  if (!extension.empty() && kept.find_first_not_of(' ') == std::string_view::npos) return {name, {}, false};
  return {name, kept, true};
}

// The component of a path that starts at start, and where the next one starts.
std::string_view componentAt(std::string_view path, std::size_t& start) {
  auto end = path.find('\\', start);
  if (end == std::string_view::npos) end = path.size();
  const std::string_view component = path.substr(start, end - start);
  start = end + 1;
  return component;
}

}  // namespace

std::string_view unpadded(std::string_view component, std::string& scratch) {
  // Most names hold no blank at all, and only blanks are padding.
  if (component.find(' ') == std::string_view::npos) return component;
  const Parts parts = unpaddedParts(component);
  if (!parts.point) return parts.name;
  if (parts.name.size() == component.find('.')) return component.substr(0, parts.name.size() + 1 + parts.extension.size());
  scratch.assign(parts.name).append(1, '.').append(parts.extension);
  return scratch;
}

std::string_view unpaddedPath(std::string_view path, std::string& scratch) {
  if (path.find(' ') == std::string_view::npos) return path;
  std::string part;
  std::string built;
  bool changed = false;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t at = start;
    const std::string_view component = componentAt(path, start);
    const std::string_view kept = unpadded(component, part);
    if (!changed && kept != component) {
      changed = true;
      built.assign(path.substr(0, at));
    }
    if (changed) {
      built.append(kept);
      if (start <= path.size()) built.append(1, '\\');
    }
  }
  if (!changed) return path;
  scratch = std::move(built);
  return scratch;
}

bool sameUnpaddedComponent(std::string_view a, std::string_view b) {
  if (a.find(' ') == std::string_view::npos && b.find(' ') == std::string_view::npos) return a == b;
  return unpaddedParts(a) == unpaddedParts(b);
}

bool sameUnpadded(std::string_view a, std::string_view b) {
  if (a.find(' ') == std::string_view::npos && b.find(' ') == std::string_view::npos) return a == b;
  std::size_t inA = 0;
  std::size_t inB = 0;
  while (inA <= a.size() && inB <= b.size()) {
    if (!(unpaddedParts(componentAt(a, inA)) == unpaddedParts(componentAt(b, inB)))) return false;
  }
  return inA > a.size() && inB > b.size();
}

}  // namespace tiercopy::platform
