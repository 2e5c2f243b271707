// The error log's name, here below the trap that writes it, so that the
// clean-up can keep from deleting it.
#pragma once

namespace tiercopy::stages {

inline constexpr char kErrorLog[] = "Tiercopy.ERR";

}  // namespace tiercopy::stages
