// The library's own configuration, with its explicit instantiations turned
// off: a real-mode program has no compiled standard library to link, so every
// template it uses (std::string among them) is instantiated in the program.
#pragma once
#include_next <bits/c++config.h>
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE 0
