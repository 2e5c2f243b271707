/*
 * Collects output bytes in the channel's buffer and moves them to the file when it is full.
 * bufferLine and bufferBytes fill it, and writeOutBuffer empties it at channel.offset.
 * channel.position counts the bytes waiting and must stay within kBufferSize, as the room left is
 * worked out by subtraction. A full disk drops the channel on the way, so after a failure the
 * caller's Channel reference must not be relied on.
 */
#include "runtime/channels/output_buffer.hpp"

#include <algorithm>
#include <cstring>

#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

void releaseChannel(FileContext& files, int number) {
  auto channel = files.channels.release(number);
  if (channel) static_cast<void>(files.host.close(channel->handle));
}

Status writeOutBuffer(FileContext& files, int number, Channel& channel, CallSite where) {
  if (channel.pendingTruncation) {
    // Stays pending when refused, so a later write-out still cuts the file.
    auto cut = files.host.truncate(channel.handle, channel.offset);
    if (!cut.ok()) return fail(refusalNumber(FileOperation::Write, channel.mode, cut.cause()), where);
    channel.pendingTruncation = false;
    channel.sizeAtOpen.reset();
  }
  // Tested after the cut, so a file with a pending cut and no bytes waiting is still cut here.
  if (channel.position == 0) return {};
  channel.sizeAtOpen.reset();
  auto outcome = files.host.writeAt(channel.handle, channel.offset, channel.buffer.data(), channel.position);
  channel.offset += static_cast<std::uint32_t>(outcome.written);
  if (outcome.written == channel.position) {
    channel.position = 0;
    return {};
  }
  // A short write without a cause counts as a full disk.
  if (!outcome.cause || *outcome.cause == platform::Cause::DiskFull) {
    releaseChannel(files, number);
    return fail(errors::DiskFull, where);
  }
  // Keep only what did not reach the file, so nothing is written twice.
  std::memmove(channel.buffer.data(), channel.buffer.data() + outcome.written,
               channel.position - outcome.written);
  // With 512 bytes waiting and 200 written, 312 move to the front and the offset is 200 further,
  // so the next try goes on right behind.
  channel.position -= outcome.written;
  return fail(refusalNumber(FileOperation::Write, channel.mode, *outcome.cause), where);
}

Status bufferBytes(FileContext& files, int number, Channel& channel, std::string_view bytes, CallSite where) {
  if (bytes.empty()) return {};
  // Most writes fit in what is left of the buffer.
  if (bytes.size() <= kBufferSize - channel.position) {
    std::memcpy(channel.buffer.data() + channel.position, bytes.data(), bytes.size());
    channel.position += bytes.size();
    return {};
  }
  while (!bytes.empty()) {
    // A full buffer waits until another byte comes: at position 500, 20 bytes put in 12, write out
    // the block and leave 8 waiting.
    if (channel.position == kBufferSize) TIERCOPY_TRY(writeOutBuffer(files, number, channel, where));
    std::size_t room = kBufferSize - channel.position;
    std::size_t count = std::min(room, bytes.size());
    std::memcpy(channel.buffer.data() + channel.position, bytes.data(), count);
    channel.position += count;
    bytes.remove_prefix(count);
  }
  return {};
}

Status bufferLine(FileContext& files, int number, Channel& channel, std::string_view text, CallSite where) {
  if (text.size() + 2 <= kBufferSize - channel.position) {
    std::uint8_t* at = channel.buffer.data() + channel.position;
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\r';
    at[text.size() + 1] = '\n';
    channel.position += text.size() + 2;
    return {};
  }
  TIERCOPY_TRY(bufferBytes(files, number, channel, text, where));
  return bufferBytes(files, number, channel, "\r\n", where);
}

}  // namespace tiercopy::runtime
