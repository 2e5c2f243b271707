// A missing path that an existing directory spells only in another case: the
// likely slip behind a node directory that is not there.
#pragma once

#include <optional>
#include <string>

#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge {

// The existing directory, when `path` is missing and one differs from it in
// the case of its letters alone.
std::optional<std::string> sameButForCase(NodeFiles& files, const std::string& path);

}  // namespace tiercopy::bridge
