// What the host itself says of an entry, beyond the facts a run's file
// services give: whether it is a link, where the link leads, whether it is a
// pipe, and where host paths lie. Used to name a cause and to warn of files
// that lie elsewhere; a run never asks this. Every answer comes from the
// host's file facts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_inspector.hpp"

namespace tiercopy::check {

struct HostEntry {
  bool link = false;
  bool loops = false;  // the links lead round in a circle: nothing can be opened through it
  bool pipe = false;
  std::optional<std::string> leadsTo;  // where a link ends up, when it ends anywhere
};

HostEntry hostEntry(platform::FileInspector& host, const std::string& hostPath);

// Whether path, followed through links, lies in directory or below it.
bool liesIn(platform::FileInspector& host, const std::string& path, const std::string& directory);

// The host path of a DOS path's parts (without drive) below a host directory,
// each part found as a run finds it, case aside; nothing when one is missing.
std::optional<std::string> findBelow(platform::FileInspector& host, const std::string& root,
                                     std::string_view dosParts);

// The host directory a path names when its letters are taken without regard
// to case, part by part from the root; nothing when none is there.
std::optional<std::string> directoryCaseAside(platform::FileInspector& host, const std::string& hostPath);

// The host directory that holds a host path, "/" for the root; the path itself when it has none.
std::string hostParentOf(const std::string& hostPath);

}  // namespace tiercopy::check
