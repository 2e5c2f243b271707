// What the start-up of a real-mode program knows of it afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tiercopy::platform::dos {

// The segment of the program segment prefix.
std::uint16_t programSegmentPrefix();

// The most of the stack used so far, in bytes. The stack is marked at start
// only in a program that defines tiercopyDosMeasuresStack (any function): the
// 16 KiB of marks are 4,096 string steps of every start.
std::size_t stackUsed();

}  // namespace tiercopy::platform::dos
