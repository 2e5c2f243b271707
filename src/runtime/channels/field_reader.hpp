// Reading comma- and line-separated fields from an input channel into
// number and text targets.
#pragma once

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"
#include "runtime/values/text.hpp"

namespace tiercopy::runtime {

using FieldTarget = std::variant<float*, Text*>;

void readField(FileContext& files, int channel, std::initializer_list<FieldTarget> targets,
               CallSite where = CallSite::current());
// The same, also handing back each field as it was scanned, before its
// conversion: for a tool that shows a sysop what a run read.
void readField(FileContext& files, int channel, std::initializer_list<FieldTarget> targets,
               std::vector<std::string>& scanned, CallSite where = CallSite::current());

// The text value of a scanned text field: leading blanks, tabs and LF
// passed over, quoted or with trailing blanks removed.
Text convertTextField(std::string_view field);

}  // namespace tiercopy::runtime
