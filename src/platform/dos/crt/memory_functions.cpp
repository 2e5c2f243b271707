// The C memory and string functions the compiler and the library call, on
// the string instructions: one instruction moves, fills or searches a whole
// run, where a loop of its own takes several a byte (and DOSBox's time is
// the instruction count). Built without builtins, so that nothing here is
// turned into a call of the function it is in. ES is DS for the whole run
// (start-up), the direction flag is clear between calls, and no block
// reaches 64 KiB, so the 16-bit counts and offsets of the instructions hold.
#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count) {
  void* to = destination;
  // Four bytes a step, then the rest.
  asm volatile(
      "movl %%ecx, %%eax\n\t"
      "shrl $2, %%ecx\n\t"
      "rep movsl\n\t"
      "andl $3, %%eax\n\t"
      "movl %%eax, %%ecx\n\t"
      "rep movsb"
      : "+D"(to), "+S"(source), "+c"(count)
      :
      : "eax", "memory");
  return destination;
}

void* memmove(void* destination, const void* source, std::size_t count) {
  if (destination <= source || static_cast<const char*>(source) + count <= destination) {
    return memcpy(destination, source, count);
  }
  // Overlapping with the destination above: from the last byte down.
  void* to = static_cast<char*>(destination) + count - 1;
  const void* from = static_cast<const char*>(source) + count - 1;
  asm volatile(
      "std\n\t"
      "rep movsb\n\t"
      "cld"
      : "+D"(to), "+S"(from), "+c"(count)
      :
      : "memory");
  return destination;
}

void* memset(void* destination, int value, std::size_t count) {
  void* to = destination;
  std::uint32_t fill = static_cast<unsigned char>(value) * 0x01010101u;
  asm volatile(
      "movl %%ecx, %%edx\n\t"
      "shrl $2, %%ecx\n\t"
      "rep stosl\n\t"
      "andl $3, %%edx\n\t"
      "movl %%edx, %%ecx\n\t"
      "rep stosb"
      : "+D"(to), "+c"(count), "+a"(fill)
      :
      : "edx", "memory");
  return destination;
}

int memcmp(const void* left, const void* right, std::size_t count) {
  if (count == 0) return 0;
  // Compares until a byte differs; SI and DI are then past it.
  asm volatile("repe cmpsb" : "+S"(left), "+D"(right), "+c"(count) : : "cc", "memory");
  const auto a = static_cast<const unsigned char*>(left)[-1];
  const auto b = static_cast<const unsigned char*>(right)[-1];
  return a == b ? 0 : a < b ? -1 : 1;
}

void* memchr(const void* bytes, int value, std::size_t count) {
  if (count == 0) return nullptr;
  const void* at = bytes;
  bool found = false;
  // Scans until the byte is met; DI is then past it.
  asm volatile("repne scasb" : "+D"(at), "+c"(count), "=@ccz"(found) : "a"(value) : "memory");
  return found ? const_cast<unsigned char*>(static_cast<const unsigned char*>(at) - 1) : nullptr;
}

std::size_t strlen(const char* text) {
  const char* end = text;
  std::uint32_t left = 0xFFFF;
  asm volatile("repne scasb" : "+D"(end), "+c"(left) : "a"(0) : "cc", "memory");
  return static_cast<std::size_t>(end - text) - 1;
}

}
