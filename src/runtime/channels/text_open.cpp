/*
 * Opens text channels in three modes through the same steps: check name and channel, open the
 * file, enter the handle in the channel table, then set the fields the mode needs. Output and
 * append also run checkNotHeldElsewhere before the open, and append finds its starting offset
 * before the channel is entered. Output does not cut the file itself but marks the cut as pending
 * for the first write-out.
 */
#include "runtime/channels/text_open.hpp"

#include <algorithm>

#include "runtime/channels/byte_reader.hpp"
#include "runtime/channels/channel_open.hpp"
#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

namespace {

constexpr std::uint32_t kAppendScan = 128;

// The offset where appending starts; the handle is closed when the tail
// cannot be read.
Outcome<std::uint32_t> appendPosition(FileContext& files, const platform::Opened& opened, CallSite where) {
  if (opened.size == 0) return std::uint32_t{0};
  // A file of 300 bytes is read from 172 to its end, one of 50 from 0, so the read never outgrows
  // the 128 bytes of tail.
  const std::uint32_t from = opened.size > kAppendScan ? opened.size - kAppendScan : 0;
  std::uint8_t tail[kAppendScan];
  auto got = files.host.readAt(opened.handle, from, tail, opened.size - from, false);
  if (!got.ok()) {
    // No channel holds the handle yet, so it has to be closed here.
    static_cast<void>(files.host.close(opened.handle));
    return fail(refusalNumber(FileOperation::Read, ChannelMode::Append, got.cause()), where);
  }
  const std::uint8_t* end = tail + got.value();
  // Without a mark, find gives the end of what was read and writing starts there. With one at
  // index 100 of the tail and from at 172, the offset is 272, and the first write goes over the
  // mark.
  return from + static_cast<std::uint32_t>(std::find(static_cast<const std::uint8_t*>(tail), end, kEndOfTextMark) - tail);
}

}  // namespace

Status openForInput(FileContext& files, std::string_view name, int channel, CallSite where) {
  TIERCOPY_TAKE(std::string normalised, checkNameAndChannel(files, name, channel, where));
  TIERCOPY_TAKE(const platform::Opened opened, systemOpen(files, normalised, ChannelMode::Input, where));
  TIERCOPY_TRY(enterChannel(files, channel, ChannelMode::Input, opened.handle, std::move(normalised), where));
  return {};
}

namespace {

Status openOutput(FileContext& files, std::string_view name, int channel, CallSite where, bool fresh) {
  TIERCOPY_TAKE(std::string normalised, checkNameAndChannel(files, name, channel, where));
  TIERCOPY_TRY(checkNotHeldElsewhere(files, normalised, where));
  TIERCOPY_TAKE(const platform::Opened opened, systemOpen(files, normalised, ChannelMode::Output, where, fresh));
  TIERCOPY_TAKE(Channel* entry,
                enterChannel(files, channel, ChannelMode::Output, opened.handle, std::move(normalised), where));
  // A file that was empty at the open has nothing to cut: the cut before
  // the first block would leave it as it is.
  entry->pendingTruncation = opened.size != 0;
  // writeOutBuffer clears this at the first cut or write, as the size no longer holds then.
  entry->sizeAtOpen = opened.size;
  return {};
}

}  // namespace

Status openForOutput(FileContext& files, std::string_view name, int channel, CallSite where) {
  return openOutput(files, name, channel, where, false);
}

Status openForFreshOutput(FileContext& files, std::string_view name, int channel, CallSite where) {
  return openOutput(files, name, channel, where, true);
}

Status openForAppend(FileContext& files, std::string_view name, int channel, CallSite where) {
  TIERCOPY_TAKE(std::string normalised, checkNameAndChannel(files, name, channel, where));
  TIERCOPY_TRY(checkNotHeldElsewhere(files, normalised, where));
  TIERCOPY_TAKE(const platform::Opened opened, systemOpen(files, normalised, ChannelMode::Append, where));
  // Comes before enterChannel, so a tail that cannot be read leaves no channel entry behind.
  TIERCOPY_TAKE(const std::uint32_t offset, appendPosition(files, opened, where));
  TIERCOPY_TAKE(Channel* entry,
                enterChannel(files, channel, ChannelMode::Append, opened.handle, std::move(normalised), where));
  entry->offset = offset;
  entry->sizeAtOpen = opened.size;
  return {};
}

}  // namespace tiercopy::runtime
