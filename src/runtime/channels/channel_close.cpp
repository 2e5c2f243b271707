#include "runtime/channels/channel_close.hpp"

#include "runtime/channels/output_buffer.hpp"
#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

void closeChannel(FileContext& files, int number, CallSite where) {
  atCallSite(where, [&] {
    Channel* channel = files.channels.find(number);
    if (channel == nullptr) return;
    if (channel->mode == ChannelMode::Output || channel->mode == ChannelMode::Append) {
      try {
        writeOutBuffer(files, number, *channel);
      } catch (const Failure&) {
        releaseChannel(files, number);
        throw;
      }
    }
    auto entry = files.channels.release(number);
    if (auto cause = files.host.close(entry->handle)) {
      raise(refusalNumber(FileOperation::Close, entry->mode, *cause));
    }
  });
}

void closeChannels(FileContext& files, std::initializer_list<int> channels, CallSite where) {
  for (int number : channels) closeChannel(files, number, where);
}

void closeAll(FileContext& files, CallSite where) {
  for (int number = 1; number <= files.channels.highest(); ++number) closeChannel(files, number, where);
}

}  // namespace tiercopy::runtime
