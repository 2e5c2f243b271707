/*
 * Reads fields in two stages: FieldScan collects a field's raw bytes up to its separator, then
 * readFields converts them to a number or a text. Each scan consumes the separator as well, so the
 * next one starts at the following field. Targets are filled in order, and those set before a
 * failure keep their new values.
 */
#include "runtime/channels/field_reader.hpp"

#include "runtime/channels/byte_reader.hpp"
#include "runtime/channels/text_assembly.hpp"
#include "runtime/failures/memory_check.hpp"
#include "runtime/values/number_field.hpp"

namespace tiercopy::runtime {

namespace {

constexpr std::size_t kMaxFieldLength = 32766;

// The field rules, from the blanks before a field on: a number field, or a
// text field, quoted or not.
class FieldScan final : public TextScan {
 public:
  FieldScan(FileContext& files, Channel& channel, bool number, CallSite where)
      : files_(files), channel_(channel), number_(number), where_(where) {}

  Status into(TextAssembly& field) override { return number_ ? scanNumber(field) : scanText(field); }

 private:
  // A comma, a CR, a blank or the end of data ends a number. NUL bytes are dropped and do not
  // count as the previous byte. A CR straight after an LF is passed over instead of ending the
  // field: 1, LF, CR, 2 and a comma collect as 1, LF, 2.
  Status scanNumber(TextAssembly& field) {
    TIERCOPY_TAKE(int byte, firstByte());
    int previous = -1;
    while (byte != kEndOfData) {
      if (byte == ',') return {};
      if (byte == '\r' && previous != '\n') return finishLineEnd(files_, channel_, where_);
      if (byte == ' ') break;
      if (byte != 0 && byte != '\r') TIERCOPY_TRY(field.add(byte));
      if (byte != 0) previous = byte;
      TIERCOPY_TAKE(byte, take());
    }
    return finishAfterField();
  }

  Status scanText(TextAssembly& field) {
    TIERCOPY_TAKE(int byte, firstByte());
    if (byte == '"') {
      // The opening quotation mark stays in the field so that textFieldValue can recognise a
      // quoted text; the closing one is not added. Commas and line ends inside the quotes are
      // ordinary bytes: "A, B" is collected as "A, B without its last mark.
      TIERCOPY_TRY(field.add(byte));
      for (;;) {
        TIERCOPY_TAKE(byte, take());
        if (byte == kEndOfData || byte == '"') break;
        if (byte != 0) TIERCOPY_TRY(field.add(byte));
      }
      return finishAfterField();
    }
    int previous = -1;
    while (byte != kEndOfData) {
      if (byte == ',') return {};
      if (byte == '\r' && previous != '\n') return finishLineEnd(files_, channel_, where_);
      // Blanks are kept here, since they may stand inside the text; textFieldValue removes the
      // trailing ones later.
      if (byte != 0 && byte != '\n' && byte != '\r') TIERCOPY_TRY(field.add(byte));
      if (byte != 0) previous = byte;
      TIERCOPY_TAKE(byte, take());
    }
    return {};
  }

  Outcome<int> take() { return takeByte(files_, channel_, where_); }

  Outcome<int> firstByte() {
    TIERCOPY_TAKE(int byte, take());
    while (byte == ' ') {
      TIERCOPY_TAKE(byte, take());
    }
    // Data that ends before a field begins is an error, while data that ends inside a field
    // completes it.
    if (byte == kEndOfData) return fail(errors::InputPastEnd, where_);
    return byte;
  }

  // After a blank, the end of data or a closing quotation mark.
  Status finishAfterField() {
    TIERCOPY_TAKE(int byte, take());
    while (byte == ' ') {
      TIERCOPY_TAKE(byte, take());
    }
    if (byte == ',' || byte == kEndOfData) return {};
    if (byte == '\r') return finishLineEnd(files_, channel_, where_);
    // The byte belongs to the next field: in 12 7 the blank ends the first number, and the 7 is
    // put back to start the second.
    putBack(channel_);
    return {};
  }

  FileContext& files_;
  Channel& channel_;
  bool number_;
  CallSite where_;
};

// The text of a scanned text field takes the field's own block: a long
// one is never held twice.
void takeTextValue(std::string& field, Text& target) {
  const std::string_view value = textFieldValue(field);
  // The view points into field, so its start is worked out before any erase. The tail goes first
  // because cutting the front would shift that offset.
  const std::size_t start = static_cast<std::size_t>(value.data() - field.data());
  field.erase(start + value.size());
  field.erase(0, start);
  target.swap(field);
}

Status readFields(FileContext& files, int channel, std::initializer_list<FieldTarget> targets,
                  std::vector<std::string>* scanned, CallSite where) {
  TIERCOPY_TRY(checkMemory(where));
  TIERCOPY_TAKE(Channel* input, readableChannel(files, channel, where));
  std::string field;
  for (const auto& target : targets) {
    FieldScan scan(files, *input, target.number != nullptr, where);
    TIERCOPY_TRY(assemble(*input, field, kMaxFieldLength, scan, where));
    // The copy must be made before the conversion, which cuts up the field for a text target.
    if (scanned != nullptr) scanned->push_back(field);
    if (target.number != nullptr) {
      TIERCOPY_TAKE(*target.number, convertNumberField(field, where));
    } else {
      takeTextValue(field, *target.text);
    }
  }
  return {};
}

}  // namespace

std::string_view textFieldValue(std::string_view field) {
  field = skipFieldLead(field);
  if (!field.empty() && field.front() == '"') {
    field.remove_prefix(1);
    // A field scanned as quoted has no closing mark, and find then gives npos, which takes the
    // rest. After a leading LF the scan treats the field as unquoted and keeps both marks, so the
    // text is cut at the second. Blanks inside the quotes survive.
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
