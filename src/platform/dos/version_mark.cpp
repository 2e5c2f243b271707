// The program's name and version in its bytes, where a DOS sysop's tools
// that search a file for text find it. Nothing refers to it, so it is
// marked to survive the linker's removal of unused sections.
#include "tiercopy_version.hpp"

[[gnu::used, gnu::retain]] extern const char kVersionMark[] = "TIERCOPY " TIERCOPY_VERSION;
