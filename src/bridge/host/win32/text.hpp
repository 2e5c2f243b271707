// UTF-8 inside the bridge, UTF-16 at the Windows API, and the system's words
// for an error code.
#pragma once

#include <string>

namespace tiercopy::bridge::win32 {

std::wstring wide(const std::string& text);
std::string narrow(const std::wstring& text);
std::string errorText(unsigned long code);

}  // namespace tiercopy::bridge::win32
