// ASCII case, the only case DOS names know: bytes above 7Fh keep theirs.
#pragma once

namespace tiercopy::platform {

constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace tiercopy::platform
