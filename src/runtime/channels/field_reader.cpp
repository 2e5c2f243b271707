#include "runtime/channels/field_reader.hpp"

#include "runtime/channels/byte_reader.hpp"
#include "runtime/failures/failure.hpp"
#include "runtime/values/number_field.hpp"

namespace tiercopy::runtime {

namespace {

constexpr std::size_t kMaxFieldLength = 32766;

class FieldScanner {
 public:
  FieldScanner(FileContext& files, Channel& channel) : files_(files), channel_(channel) {}

  std::string scanNumber() {
    int byte = firstByte();
    std::string field;
    int previous = -1;
    for (; byte != kEndOfData; byte = take()) {
      if (byte == ',') return field;
      if (byte == '\r' && previous != '\n') {
        finishLineEnd(files_, channel_);
        return field;
      }
      if (byte == ' ') break;
      if (byte != 0 && byte != '\r') collect(field, byte);
      if (byte != 0) previous = byte;
    }
    finishAfterField();
    return field;
  }

  std::string scanText() {
    int byte = firstByte();
    std::string field;
    if (byte == '"') {
      collect(field, byte);
      for (byte = take(); byte != kEndOfData && byte != '"'; byte = take()) {
        if (byte != 0) collect(field, byte);
      }
      finishAfterField();
      return field;
    }
    int previous = -1;
    for (; byte != kEndOfData; byte = take()) {
      if (byte == ',') return field;
      if (byte == '\r' && previous != '\n') {
        finishLineEnd(files_, channel_);
        return field;
      }
      if (byte != 0 && byte != '\n' && byte != '\r') collect(field, byte);
      if (byte != 0) previous = byte;
    }
    return field;
  }

 private:
  int take() { return takeByte(files_, channel_); }

  int firstByte() {
    int byte = take();
    while (byte == ' ') byte = take();
    if (byte == kEndOfData) raise(errors::InputPastEnd);
    return byte;
  }

  void collect(std::string& field, int byte) {
    if (field.size() == kMaxFieldLength) raise(errors::IllegalFunctionCall);
    field += static_cast<char>(byte);
  }

  // After a blank, the end of data or a closing quotation mark.
  void finishAfterField() {
    int byte = take();
    while (byte == ' ') byte = take();
    if (byte == ',' || byte == kEndOfData) return;
    if (byte == '\r') {
      finishLineEnd(files_, channel_);
      return;
    }
    putBack(channel_);
  }

  FileContext& files_;
  Channel& channel_;
};

}  // namespace

Text convertTextField(std::string_view field) {
  field = skipFieldLead(field);
  if (!field.empty() && field.front() == '"') {
    field.remove_prefix(1);
    return Text(field.substr(0, field.find('"')));
  }
  return trimTrailingBlanks(field);
}

namespace {

void readFields(FileContext& files, int channel, std::initializer_list<FieldTarget> targets,
                std::vector<std::string>* scanned, CallSite where) {
  atCallSite(where, [&] {
    Channel& input = readableChannel(files, channel);
    FieldScanner scanner(files, input);
    for (const auto& target : targets) {
      const bool number = std::holds_alternative<float*>(target);
      std::string field = number ? scanner.scanNumber() : scanner.scanText();
      if (scanned != nullptr) scanned->push_back(field);
      if (number) {
        *std::get<float*>(target) = convertNumberField(field);
      } else {
        *std::get<Text*>(target) = convertTextField(field);
      }
    }
  });
}

}  // namespace

void readField(FileContext& files, int channel, std::initializer_list<FieldTarget> targets, CallSite where) {
  readFields(files, channel, targets, nullptr, where);
}

void readField(FileContext& files, int channel, std::initializer_list<FieldTarget> targets,
               std::vector<std::string>& scanned, CallSite where) {
  readFields(files, channel, targets, &scanned, where);
}

}  // namespace tiercopy::runtime
