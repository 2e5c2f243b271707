/*
 * Collects output in the channel's buffer and writes it out when more bytes come than fit, or when
 * a caller asks. position counts the waiting bytes: a complete write sets it to 0, and a refused
 * one moves the unwritten rest to the front. A full disk releases the channel, so the caller's
 * Channel reference is dead once that failure is raised.
 */
#include "fileio/channels/channel_output.hpp"

#include <algorithm>
#include <cstring>

#include "fileio/failures/cause_numbers.hpp"
#include "fileio/failures/failure.hpp"

namespace tiercopy::fileio {

void releaseChannel(FileContext& context, int number) {
  auto channel = context.channels.release(number);
  if (channel) context.files.close(channel->handle);
}

void writeOutBuffer(FileContext& context, int number, Channel& channel) {
  if (channel.pendingTruncation) {
    // Stays pending when refused, so a later write-out still cuts the file.
    if (auto cause = context.files.truncate(channel.handle)) {
      raise(conflictOrAccessNumber(*cause));
    }
    channel.pendingTruncation = false;
  }
  // Tested after the truncation, so a file opened for output and given no text is still emptied.
  if (channel.position == 0) return;
  auto outcome = context.files.write(channel.handle, channel.buffer.data(), channel.position);
  if (outcome.written == channel.position) {
    channel.position = 0;
    return;
  }
  // A short write without a cause counts as a full disk.
  if (!outcome.cause || *outcome.cause == platform::Cause::DiskFull) {
    releaseChannel(context, number);
    raise(errors::DiskFull);
  }
  // Keep only what did not reach the file, so nothing is written twice.
  std::memmove(channel.buffer.data(), channel.buffer.data() + outcome.written,
               channel.position - outcome.written);
  channel.position -= outcome.written;
  raise(conflictOrAccessNumber(*outcome.cause));
}

void bufferBytes(FileContext& context, int number, Channel& channel, std::string_view bytes) {
  while (!bytes.empty()) {
    // A buffer filled to the last byte waits here until more bytes arrive; a close or a length
    // query also writes it out.
    if (channel.position == kBufferSize) writeOutBuffer(context, number, channel);
    std::size_t room = kBufferSize - channel.position;
    std::size_t count = std::min(room, bytes.size());
    std::memcpy(channel.buffer.data() + channel.position, bytes.data(), count);
    channel.position += count;
    bytes.remove_prefix(count);
  }
}

}  // namespace tiercopy::fileio
