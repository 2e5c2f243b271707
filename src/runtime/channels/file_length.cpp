#include "runtime/channels/file_length.hpp"

#include "runtime/channels/output_buffer.hpp"
#include "runtime/failures/memory_check.hpp"
#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

Outcome<std::int32_t> fileLength(FileContext& files, int number, CallSite where) {
  TIERCOPY_TRY(checkMemory(where));
  Channel* channel = files.channels.find(number);
  if (channel == nullptr) return fail(errors::BadFileNameOrNumber, where);
  if (channel->mode == ChannelMode::Output || channel->mode == ChannelMode::Append) {
    TIERCOPY_TRY(writeOutBuffer(files, number, *channel, where));
    // Nothing has passed through the channel since its open, so the size
    // the open saw is the size with everything written through it. What
    // another process may write meanwhile is not ordered against this
    // call: taking the size at once could not tell it apart.
    if (channel->sizeAtOpen) return static_cast<std::int32_t>(*channel->sizeAtOpen);
  }
  auto size = files.host.size(channel->handle);
  if (!size.ok()) return fail(refusalNumber(FileOperation::Size, channel->mode, size.cause()), where);
  return static_cast<std::int32_t>(size.value());
}

}  // namespace tiercopy::runtime
