// Conversions between the program's byte strings and the system's UTF-16:
// DOS names are in the OEM code page, as DOS programs see them; paths that
// tests and options give are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tiercopy::platform::win32 {

std::wstring wideFromOem(std::string_view bytes);
// Nothing when a character has no OEM form: such a host name has no DOS form.
std::optional<std::string> oemFromWide(std::wstring_view text);

std::wstring wideFromUtf8(std::string_view bytes);
std::string utf8FromWide(std::wstring_view text);

}  // namespace tiercopy::platform::win32
