/*
 * Names how a channel was opened, which decides the operations it accepts.
 */
#pragma once

namespace tiercopy::fileio {

enum class ChannelMode { Input, Output, Append, Record };

}  // namespace tiercopy::fileio
