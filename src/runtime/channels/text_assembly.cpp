#include "runtime/channels/text_assembly.hpp"

#include "runtime/channels/byte_reader.hpp"

namespace tiercopy::runtime {

namespace {

// Up to one buffer's worth a text grows by doubling; beyond that it is measured.
constexpr std::size_t kGrowingLimit = kBufferSize;

// Never reaches the trap: the scan stopped to be measured.
constexpr std::uint16_t kMeasureFirst = errors::InternalError;

// The next read takes the byte at offset again, from a block read afresh.
void rewind(Channel& channel, std::uint32_t offset) {
  channel.offset = offset;
  channel.fill = 0;
  channel.position = 0;
  channel.plainEnd = 0;
  channel.moreInput = true;
}

}  // namespace

Status TextAssembly::add(const char* bytes, std::size_t count) {
  const std::size_t wanted = size_ + count;
  if (wanted > limit_) return fail(errors::IllegalFunctionCall, where_);
  if (text_ != nullptr) {
    if (wanted > text_->capacity()) {
      if (wanted > measureAbove_) {
        wantsMeasure_ = true;
        return fail(kMeasureFirst, where_);
      }
      TIERCOPY_TRY(makeTextRoom(*text_, wanted, where_));
    }
    text_->append(bytes, count);
  }
  size_ = wanted;
  return {};
}

Status assemble(Channel& channel, Text& text, std::size_t limit, TextScan& scan, CallSite where) {
  // More input is left: the scan of a channel at its end fails before it adds a byte.
  const std::uint32_t start = readPosition(channel);
  text.clear();
  TextAssembly assembly(&text, limit, kGrowingLimit, where);
  Status status = scan.into(assembly);
  if (!assembly.wantsMeasure()) return status;
  // Counted first: a failure on the way is the one the read meets, where it
  // meets it. Then read into a text of the counted size.
  for (Text* into : {static_cast<Text*>(nullptr), &text}) {
    rewind(channel, start);
    if (into != nullptr) {
      text.clear();
      text.shrink_to_fit();  // the old block goes before the new one is taken
      TIERCOPY_TRY(makeTextRoom(text, assembly.size(), where));
    }
    assembly.restart(into, limit);
    status = scan.into(assembly);
    if (!status.ok()) return status;
  }
  return status;
}

}  // namespace tiercopy::runtime
