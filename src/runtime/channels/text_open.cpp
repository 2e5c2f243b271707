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
std::uint32_t appendPosition(FileContext& files, const platform::Opened& opened) {
  if (opened.size == 0) return 0;
  const std::uint32_t from = opened.size > kAppendScan ? opened.size - kAppendScan : 0;
  std::uint8_t tail[kAppendScan];
  auto got = files.host.readAt(opened.handle, from, tail, opened.size - from, false);
  if (!got.ok()) {
    files.host.close(opened.handle);
    raise(refusalNumber(FileOperation::Read, ChannelMode::Append, got.cause()));
  }
  const std::uint8_t* end = tail + got.value();
  return from + static_cast<std::uint32_t>(std::find(static_cast<const std::uint8_t*>(tail), end, kEndOfTextMark) - tail);
}

void openOutput(FileContext& files, std::string_view name, int channel, bool fresh) {
  std::string normalised = checkNameAndChannel(files, name, channel);
  checkNotHeldElsewhere(files, normalised);
  auto opened = systemOpen(files, normalised, ChannelMode::Output, fresh);
  Channel& entry = enterChannel(files, channel, ChannelMode::Output, opened.handle, std::move(normalised));
  // A file that was empty at the open has nothing to cut: the cut before
  // the first block would leave it as it is.
  entry.pendingTruncation = opened.size != 0;
  entry.sizeAtOpen = opened.size;
}

}  // namespace

void openForInput(FileContext& files, std::string_view name, int channel, CallSite where) {
  atCallSite(where, [&] {
    std::string normalised = checkNameAndChannel(files, name, channel);
    auto opened = systemOpen(files, normalised, ChannelMode::Input);
    enterChannel(files, channel, ChannelMode::Input, opened.handle, std::move(normalised));
  });
}

void openForOutput(FileContext& files, std::string_view name, int channel, CallSite where) {
  atCallSite(where, [&] { openOutput(files, name, channel, false); });
}

void openForFreshOutput(FileContext& files, std::string_view name, int channel, CallSite where) {
  atCallSite(where, [&] { openOutput(files, name, channel, true); });
}

void openForAppend(FileContext& files, std::string_view name, int channel, CallSite where) {
  atCallSite(where, [&] {
    std::string normalised = checkNameAndChannel(files, name, channel);
    checkNotHeldElsewhere(files, normalised);
    auto opened = systemOpen(files, normalised, ChannelMode::Append);
    const std::uint32_t offset = appendPosition(files, opened);
    Channel& entry = enterChannel(files, channel, ChannelMode::Append, opened.handle, std::move(normalised));
    entry.offset = offset;
    entry.sizeAtOpen = opened.size;
  });
}

}  // namespace tiercopy::runtime
