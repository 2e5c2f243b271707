// Assembling a line or a field from an input channel. A short one grows as
// it comes; a long one is measured first and then read into a block of its
// own size: growing by doubling holds the old and the new block at once,
// and past 16 KiB the 64 KiB data segment of DOS has no room for both.
#pragma once

#include <cstddef>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"
#include "runtime/values/text.hpp"

namespace tiercopy::runtime {

// Where the bytes of one line or field go: into a text, or only counted.
class TextAssembly {
 public:
  // Beyond limit bytes, 5. A text that would grow past measureAbove bytes
  // stops the scan to be measured.
  TextAssembly(Text* text, std::size_t limit, std::size_t measureAbove, CallSite where)
      : text_(text), limit_(limit), measureAbove_(measureAbove), where_(where) {}
  Status add(const char* bytes, std::size_t count);
  Status add(int byte) {
    const char c = static_cast<char>(byte);
    return add(&c, 1);
  }
  std::size_t size() const { return size_; }
  bool wantsMeasure() const { return wantsMeasure_; }
  // Starts again from nothing, into another text or none.
  void restart(Text* text, std::size_t measureAbove) {
    text_ = text;
    measureAbove_ = measureAbove;
    size_ = 0;
  }

 private:
  Text* text_;  // nullptr: only counted
  std::size_t limit_;
  std::size_t measureAbove_;
  CallSite where_;
  std::size_t size_ = 0;
  bool wantsMeasure_ = false;
};

// The reading of one line or field, from the channel's read position.
class TextScan {
 public:
  virtual Status into(TextAssembly& assembly) = 0;

 protected:
  ~TextScan() = default;
};

// Runs the scan into text, at most limit bytes long. A long text is scanned
// three times: until it outgrows what doubling may hold, counted, and into
// a text of the counted size; the channel is put back to the start between.
Status assemble(Channel& channel, Text& text, std::size_t limit, TextScan& scan, CallSite where);

}  // namespace tiercopy::runtime
