// Reading comma- and line-separated fields from an input channel into
// number and text targets.
#pragma once

#include <initializer_list>
#include <variant>

#include "fileio/channels/channel_table.hpp"
#include "fileio/failures/failure.hpp"
#include "fileio/values/text.hpp"

namespace tiercopy::fileio {

using FieldTarget = std::variant<float*, Text*>;

void readField(FileContext& files, int channel, std::initializer_list<FieldTarget> targets,
               CallSite where = CallSite::current());

// The text value of a scanned text field: leading blanks, tabs and LF
// passed over, quoted or with trailing blanks removed.
Text convertTextField(std::string_view field);

}  // namespace tiercopy::fileio
