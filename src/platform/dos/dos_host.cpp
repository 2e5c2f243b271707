#include "platform/dos/dos_host.hpp"

#include "platform/dos/interrupts.hpp"

// Handlers in the code segment: a break is ignored; a critical error answers
// "fail" (3), so that DOS returns the error to the call.
asm(R"(
  .pushsection .text.dos_handlers, "ax", @progbits
  .code16
  .globl tiercopyIgnoreBreak, tiercopyFailCriticalError
tiercopyIgnoreBreak:
  iret
tiercopyFailCriticalError:
  movb $3, %al
  iret
  .code16gcc
  .popsection
)");

extern "C" char tiercopyIgnoreBreak[], tiercopyFailCriticalError[];

namespace tiercopy::platform::dos {

namespace {

void callKeyboard(Registers& r) { interrupt<0x16>(r); }

std::uint16_t timerTicks() { return peekWord(0x40, 0x6C); }

bool keyWaiting() {
  // The zero flag of INT 16h 01h says no key; the registers cannot show it.
  std::uint8_t none = 0;
  asm volatile("movb $0x01, %%ah\n\tint $0x16\n\tsetz %0" : "=m"(none) : : "eax", "cc", "memory");
  return none == 0;
}

// Device information of a handle (IOCTL 00h): nothing when DOS refuses.
std::optional<std::uint16_t> deviceInformation(std::uint16_t handle) {
  Registers r;
  r.ax = 0x4400;
  r.bx = handle;
  callDos(r);
  if (r.carry) return std::nullopt;
  return word(r.dx);
}

bool isConsoleDevice(std::uint16_t handle, std::uint16_t consoleBit) {
  auto information = deviceInformation(handle);
  return information && (*information & 0x80) != 0 && (*information & consoleBit) != 0;
}

}  // namespace

void BiosKeyboard::pause() {
  for (int ticks = 0; ticks < 2; ++ticks) {
    const std::uint16_t start = timerTicks();
    while (timerTicks() == start) {
    }
  }
}

void BiosKeyboard::discardTypeahead() {
  while (keyWaiting()) {
    Registers r;
    callKeyboard(r);
  }
}

void BiosKeyboard::waitKey() {
  Registers r;
  callKeyboard(r);
}

DateTime DosClock::now() {
  Registers date;
  date.ax = 0x2A00;
  callDos(date);
  Registers time;
  time.ax = 0x2C00;
  callDos(time);
  DateTime result;
  result.year = word(date.cx);
  result.month = (date.dx >> 8) & 0xFF;
  result.day = date.dx & 0xFF;
  result.hour = (time.cx >> 8) & 0xFF;
  result.minute = time.cx & 0xFF;
  result.second = (time.dx >> 8) & 0xFF;
  result.hundredths = time.dx & 0xFF;
  return result;
}

DosStreams::DosStreams() : stdoutIsConsole_(isConsoleDevice(1, 0x02)), stdinIsConsole_(isConsoleDevice(0, 0x01)) {}

void DosStreams::writeStdout(std::string_view bytes) {
  while (!bytes.empty()) {
    Registers r;
    r.ax = 0x4000;
    r.bx = 1;
    r.cx = static_cast<std::uint32_t>(bytes.size() > 0xFFFF ? 0xFFFF : bytes.size());
    r.dx = offsetOf(bytes.data());
    callDos(r);
    // What DOS does not take (a full disk) is lost.
    if (r.carry || word(r.ax) == 0) return;
    bytes.remove_prefix(word(r.ax));
  }
}

unsigned DosSystem::version() {
  Registers r;
  r.ax = 0x3000;
  callDos(r);
  // DOS 1 answers 0.
  return (r.ax & 0xFF) * 100 + ((r.ax >> 8) & 0xFF);
}

bool DosSystem::breakChecking() {
  Registers r;
  r.ax = 0x3300;
  callDos(r);
  return (r.dx & 0xFF) != 0;
}

void DosSystem::setBreakChecking(bool on) {
  Registers r;
  r.ax = 0x3301;
  r.dx = on ? 1 : 0;
  callDos(r);
}

void shieldRun() {
  setInterruptVector(0x23, static_cast<std::uint16_t>(offsetOf(tiercopyIgnoreBreak)));
  setInterruptVector(0x24, static_cast<std::uint16_t>(offsetOf(tiercopyFailCriticalError)));
}

}  // namespace tiercopy::platform::dos
