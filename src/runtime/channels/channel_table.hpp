// The channel table: channels 1 to 255, shared by text and record channels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/channels/channel_mode.hpp"
#include "platform/platform.hpp"

namespace tiercopy::runtime {

inline constexpr std::size_t kBufferSize = 512;
inline constexpr int kMaxChannel = 255;

struct Channel {
  ChannelMode mode = ChannelMode::Input;
  platform::Handle handle = -1;
  std::string name;
  // Only what fill or position covers is ever read: not cleared at the open.
  std::array<std::uint8_t, kBufferSize> buffer;
  std::size_t fill = 0;      // input: bytes of the buffer holding data
  std::size_t position = 0;  // input: next byte; output: bytes waiting
  std::uint32_t offset = 0;  // where in the file the next block is read or written
  // Input: the buffer holds no NUL byte and no end-of-text mark from the
  // position up to here; found again once the position reaches it.
  std::size_t plainEnd = 0;
  bool moreInput = true;
  bool pendingTruncation = false;
  // Output and append: the size that the open saw, kept while nothing has
  // been cut or written through the channel.
  std::optional<std::uint32_t> sizeAtOpen;
  std::int16_t recordLength = 0;
};

class ChannelTable {
 public:
  static bool inRange(int number) { return number >= 1 && number <= kMaxChannel; }
  // Nothing for a number outside 1 to 255 or a closed channel.
  Channel* find(int number) const {
    return inRange(number) ? slots_[static_cast<std::size_t>(number)].get() : nullptr;
  }
  void enter(int number, std::unique_ptr<Channel> channel);
  std::unique_ptr<Channel> release(int number);
  bool holdsName(const std::string& normalisedName) const;
  std::vector<int> openNumbers() const;
  // No channel above it was ever open.
  int highest() const { return highest_; }

 private:
  std::array<std::unique_ptr<Channel>, kMaxChannel + 1> slots_;
  int highest_ = 0;  // no channel above it was ever open
};

// The current drive and its current directory as the host first told them:
// nothing in a run changes them, so the run asks once.
struct CurrentPlace {
  char drive = 0;  // 0: not asked yet
  bool known = false;  // the directory below
  std::string directory;
  bool forbidden = false;  // it holds a byte no name may hold
  bool wildcards = false;  // it holds * or ?, which only a delete's name may hold
};

// What the file operations work on: the host's file services and the
// channel table. Passed as `files` everywhere.
struct FileContext {
  explicit FileContext(platform::Files& h) : host(h) {}
  platform::Files& host;
  ChannelTable channels;
  CurrentPlace place;
};

}  // namespace tiercopy::runtime
