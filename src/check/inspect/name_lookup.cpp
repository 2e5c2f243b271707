#include "check/inspect/name_lookup.hpp"

#include "check/view/host_entry.hpp"
#include "runtime/channels/file_names.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::check {

NameLookup lookUp(InspectableFiles& files, std::string_view name, bool forDelete) {
  NameLookup result;
  result.given = std::string(name);
  auto normalised = runtime::normaliseName(name, forDelete ? runtime::NameUse::Delete : runtime::NameUse::Open, files);
  if (!normalised.ok()) {
    result.nameError = normalised.error().number();
    return result;
  }
  result.normalised = std::move(normalised).value();
  auto facts = files.describe(*result.normalised);
  if (facts.ok()) {
    result.facts = facts.value();
    result.loops = !result.facts->exists && result.facts->loops;
  } else {
    result.cause = facts.cause();
  }
  return result;
}

bool onSomeDrive(InspectableFiles& files, const std::string& hostPath) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    auto root = files.describe(std::string{letter, ':', '\\'});
    if (root.ok() && root.value().exists && liesIn(files, hostPath, root.value().hostPath)) return true;
  }
  return false;
}

stages::SecurityNames joinedNames(const runtime::Text& prefixLine, const runtime::Text& levelText,
                                  const runtime::Text& templateName) {
  auto names = stages::securityNames(prefixLine, levelText, templateName);
  return names.ok() ? std::move(names).value() : stages::SecurityNames{};
}

}  // namespace tiercopy::check
