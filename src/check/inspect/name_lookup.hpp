// Where a DOS name leads, looked up as a run looks it up, and the names a
// run joins: used to say where a problem lies, never to decide what a run
// reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "check/view/inspectable_files.hpp"
#include "platform/platform.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::check {

struct NameLookup {
  std::string given;
  std::optional<std::string> normalised;  // as the file-name rules make it
  std::uint16_t nameError = 0;            // their number when they refuse it
  std::optional<platform::FileFacts> facts;
  std::optional<platform::Cause> cause;  // why the name leads nowhere
  bool loops = false;                    // a link that leads round in a circle: a run meets error 76
  bool exists() const { return facts && facts->exists; }
  bool isFile() const { return facts && facts->exists && facts->regular; }
};

// Looks a name up as a run opens it (or deletes it, with forDelete).
NameLookup lookUp(InspectableFiles& files, std::string_view name, bool forDelete = false);

// Whether a host path lies on one of the program's drives.
bool onSomeDrive(InspectableFiles& files, const std::string& hostPath);

// The names a run joins from line 25, a level text and a template name; both
// empty when a run could not join them (longer than a text can be).
stages::SecurityNames joinedNames(const runtime::Text& prefixLine, const runtime::Text& levelText,
                                  const runtime::Text& templateName);

}  // namespace tiercopy::check
