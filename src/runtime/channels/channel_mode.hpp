/*
 * Names the four modes a channel can have.
 */
#pragma once

namespace tiercopy::runtime {

enum class ChannelMode { Input, Output, Append, Record };

}  // namespace tiercopy::runtime
