/*
 * Keeps each open channel in the slot of its own number and remembers the highest number entered,
 * so that scans need not visit all 255 slots.
 */
#include "runtime/channels/channel_table.hpp"

namespace tiercopy::runtime {

// The number indexes the array unchecked, so it must already be in range.
void ChannelTable::enter(int number, std::unique_ptr<Channel> channel) {
  slots_[static_cast<std::size_t>(number)] = std::move(channel);
  if (number > highest_) highest_ = number;
}

// highest_ stays as it is; the scans skip the emptied slot.
std::unique_ptr<Channel> ChannelTable::release(int number) {
  return std::move(slots_[static_cast<std::size_t>(number)]);
}

bool ChannelTable::holdsName(const std::string& normalisedName) const {
  for (int n = 1; n <= highest_; ++n) {
    const auto& slot = slots_[static_cast<std::size_t>(n)];
    if (slot && slot->name == normalisedName) return true;
  }
  return false;
}

std::vector<int> ChannelTable::openNumbers() const {
  std::vector<int> numbers;
  for (int n = 1; n <= highest_; ++n) {
    if (slots_[static_cast<std::size_t>(n)]) numbers.push_back(n);
  }
  return numbers;
}

}  // namespace tiercopy::runtime
