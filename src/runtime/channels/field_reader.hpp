// Reading comma- and line-separated fields from an input channel into
// number and text targets.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"
#include "runtime/values/text.hpp"

namespace tiercopy::runtime {

// Where one field goes: a number or a text.
struct FieldTarget {
  FieldTarget(float* target) : number(target) {}  // NOLINT(google-explicit-constructor)
  FieldTarget(Text* target) : text(target) {}     // NOLINT(google-explicit-constructor)
  float* number = nullptr;
  Text* text = nullptr;
};

Status readField(FileContext& files, int channel, std::initializer_list<FieldTarget> targets,
                 CallSite where = CallSite::current());
// The same, also handing back each field as it was scanned, before its
// conversion: for a tool that shows a sysop what a run read.
Status readField(FileContext& files, int channel, std::initializer_list<FieldTarget> targets,
                 std::vector<std::string>& scanned, CallSite where = CallSite::current());

// The text value of a scanned text field: leading blanks, tabs and LF
// passed over, quoted or with trailing blanks removed.
std::string_view textFieldValue(std::string_view field);
inline Text convertTextField(std::string_view field) { return Text(textFieldValue(field)); }

}  // namespace tiercopy::runtime
