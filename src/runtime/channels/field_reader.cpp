/*
 * Cuts the bytes of an input channel into fields and stores each in the next target. readFields
 * picks scanNumber or scanText by the kind of target, and the scanned field then passes through
 * convertNumberField or textFieldValue. Both scanners consume the comma or line end that closes a
 * field, so the next scan starts at the following one. The position lives in the channel, so
 * fields left unread on a line wait for the next call.
 */
#include "runtime/channels/field_reader.hpp"

#include "runtime/channels/byte_reader.hpp"
#include "runtime/failures/memory_check.hpp"
#include "runtime/values/number_field.hpp"

namespace tiercopy::runtime {

namespace {

constexpr std::size_t kMaxFieldLength = 32766;

class FieldScanner {
 public:
  FieldScanner(FileContext& files, Channel& channel, CallSite where)
      : files_(files), channel_(channel), where_(where) {}

  Status scanNumber(std::string& field) {
    field.clear();
    TIERCOPY_TAKE(int byte, firstByte());
    // The last byte other than NUL. A CR straight after an LF does not end the field but is
    // dropped; a second CR after that one does end it.
    int previous = -1;
    while (byte != kEndOfData) {
      if (byte == ',') return {};
      if (byte == '\r' && previous != '\n') return finishLineEnd(files_, channel_, where_);
      // A blank ends a number: "12 34" gives 12 here and leaves 34 for the next field.
      if (byte == ' ') break;
      if (byte != 0 && byte != '\r') TIERCOPY_TRY(collect(field, byte));
      if (byte != 0) previous = byte;
      TIERCOPY_TAKE(byte, take());
    }
    return finishAfterField();
  }

  Status scanText(std::string& field) {
    field.clear();
    TIERCOPY_TAKE(int byte, firstByte());
    if (byte == '"') {
      // The opening mark stays in the field so that textFieldValue can tell a quoted text, whose
      // commas and line ends are data, from a plain one.
      TIERCOPY_TRY(collect(field, byte));
      for (;;) {
        TIERCOPY_TAKE(byte, take());
        if (byte == kEndOfData || byte == '"') break;
        if (byte != 0) TIERCOPY_TRY(collect(field, byte));
      }
      return finishAfterField();
    }
    int previous = -1;
    while (byte != kEndOfData) {
      if (byte == ',') return {};
      if (byte == '\r' && previous != '\n') return finishLineEnd(files_, channel_, where_);
      if (byte != 0 && byte != '\n' && byte != '\r') TIERCOPY_TRY(collect(field, byte));
      if (byte != 0) previous = byte;
      TIERCOPY_TAKE(byte, take());
    }
    return {};
  }

 private:
  Outcome<int> take() { return takeByte(files_, channel_, where_); }

  Outcome<int> firstByte() {
    TIERCOPY_TAKE(int byte, take());
    while (byte == ' ') {
      TIERCOPY_TAKE(byte, take());
    }
    if (byte == kEndOfData) return fail(errors::InputPastEnd, where_);
    return byte;
  }

  Status collect(std::string& field, int byte) {
    if (field.size() == kMaxFieldLength) return fail(errors::IllegalFunctionCall, where_);
    TIERCOPY_TRY(makeRoom(field, field.size() + 1, where_));
    field += static_cast<char>(byte);
    return {};
  }

  // After a blank, the end of data or a closing quotation mark.
  Status finishAfterField() {
    TIERCOPY_TAKE(int byte, take());
    while (byte == ' ') {
      TIERCOPY_TAKE(byte, take());
    }
    if (byte == ',' || byte == kEndOfData) return {};
    if (byte == '\r') return finishLineEnd(files_, channel_, where_);
    // The byte already belongs to the next field, as the B in "A"B does.
    putBack(channel_);
    return {};
  }

  FileContext& files_;
  Channel& channel_;
  CallSite where_;
};

Status readFields(FileContext& files, int channel, std::initializer_list<FieldTarget> targets,
                  std::vector<std::string>* scanned, CallSite where) {
  TIERCOPY_TRY(checkMemory(where));
  TIERCOPY_TAKE(Channel* input, readableChannel(files, channel, where));
  FieldScanner scanner(files, *input, where);
  std::string field;
  for (const auto& target : targets) {
    TIERCOPY_TRY(target.number != nullptr ? scanner.scanNumber(field) : scanner.scanText(field));
    // Kept before the conversion, so a number field that fails to convert is still handed back.
    if (scanned != nullptr) scanned->push_back(field);
    if (target.number != nullptr) {
      // Targets filled before a failure keep their new values.
      TIERCOPY_TAKE(*target.number, convertNumberField(field, where));
    } else {
      const std::string_view value = textFieldValue(field);
      TIERCOPY_TRY(makeRoom(*target.text, value.size(), where));
      target.text->assign(value);
    }
  }
  return {};
}

}  // namespace

std::string_view textFieldValue(std::string_view field) {
  field = skipFieldLead(field);
  if (!field.empty() && field.front() == '"') {
    field.remove_prefix(1);
    // Without a closing mark, find gives npos and the whole rest of the field is the value.
    return field.substr(0, field.find('"'));
  }
  return withoutTrailingBlanks(field);
}

Status readField(FileContext& files, int channel, std::initializer_list<FieldTarget> targets, CallSite where) {
  return readFields(files, channel, targets, nullptr, where);
}

Status readField(FileContext& files, int channel, std::initializer_list<FieldTarget> targets,
                 std::vector<std::string>& scanned, CallSite where) {
  return readFields(files, channel, targets, &scanned, where);
}

}  // namespace tiercopy::runtime
