/*
 * Closes channels one at a time: waiting output is written, the entry leaves the table, then the
 * host handle is closed. The multiple forms go through closeChannel and stop at the first failure.
 */
#include "runtime/channels/channel_close.hpp"

#include "runtime/channels/output_buffer.hpp"
#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

Status closeChannel(FileContext& files, int number, CallSite where) {
  Channel* channel = files.channels.find(number);
  if (channel == nullptr) return {};
  if (channel->mode == ChannelMode::Output || channel->mode == ChannelMode::Append) {
    Status written = writeOutBuffer(files, number, *channel, where);
    if (!written.ok()) {
      // The write's failure is the one returned, and the channel does not stay open because of it.
      releaseChannel(files, number);
      return written;
    }
  }
  // The local entry keeps the handle and mode alive for the close and its error number.
  auto entry = files.channels.release(number);
  auto closed = files.host.close(entry->handle);
  if (!closed.ok()) return fail(refusalNumber(FileOperation::Close, entry->mode, closed.cause()), where);
  return {};
}

Status closeChannels(FileContext& files, std::initializer_list<int> channels, CallSite where) {
  for (int number : channels) TIERCOPY_TRY(closeChannel(files, number, where));
  return {};
}

Status closeAll(FileContext& files, CallSite where) {
  for (int number = 1; number <= files.channels.highest(); ++number) TIERCOPY_TRY(closeChannel(files, number, where));
  return {};
}

}  // namespace tiercopy::runtime
