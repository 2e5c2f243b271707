// What the check reads a node through: the host's file services and the
// facts of the files they reach, in one view.
#pragma once

#include "platform/file_inspector.hpp"
#include "platform/platform.hpp"

namespace tiercopy::check {

class InspectableFiles : public platform::Files, public platform::FileInspector {};

}  // namespace tiercopy::check
