// The files through which a node's DOS side and the bridge talk. The DOS side
// writes the request; the bridge renames it when it takes it up and again
// when the run has ended, so a crash at any point leaves a state that says
// how far it got.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiercopy::bridge {

inline constexpr std::string_view kRequestName = "TIERCOPY.REQ";  // asks for a run
inline constexpr std::string_view kTakenName = "TIERCOPY.RUN";    // taken up, run not yet ended
inline constexpr std::string_view kDoneName = "TIERCOPY.DON";     // answered
inline constexpr std::string_view kOutputName = "TIERCOPY.OUT";   // the run's console bytes
// The bridge's own: the lock that keeps a node to one bridge, naming its process.
inline constexpr std::string_view kLockName = "TIERCOPY.LCK";
// The host's configuration, which every node directory holds.
inline constexpr std::string_view kHostConfigName = "PCBOARD.DAT";

// DOS names match whatever their case on the host.
bool sameDosName(std::string_view a, std::string_view b);

// The host spelling of `wanted` among `names`, if present.
std::optional<std::string> findDosName(const std::vector<std::string>& names, std::string_view wanted);

}  // namespace tiercopy::bridge
