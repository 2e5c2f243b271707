// What DOS keeps of a name: a directory entry pads its name and its
// extension with blanks, so blanks that end either are padding, no part of
// the name. A component is looked up and created without them.
#pragma once

#include <string>
#include <string_view>

namespace tiercopy::platform {

// A component without the blanks that end its name and its extension; an
// extension of blanks alone goes with its point ("USERSDAT.  " is
// USERSDAT). A part of blanks alone is kept, as its blanks lead it too.
// The result lies in the component or, where blanks before the point go,
// in scratch.
std::string_view unpadded(std::string_view component, std::string& scratch);

// Every component of a DOS path (separated by \) unpadded.
std::string_view unpaddedPath(std::string_view path, std::string& scratch);

// Whether two DOS paths are the same once unpadded; nothing is allocated.
bool sameUnpadded(std::string_view a, std::string_view b);
// The same for two components.
bool sameUnpaddedComponent(std::string_view a, std::string_view b);

}  // namespace tiercopy::platform
