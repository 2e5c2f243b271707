// What compiled C++ calls besides the memory functions: the standard
// library's throw hooks (a too-long or too-large request is an allocation
// failure, the rest a fault of the program), pure virtual calls, static
// destructors (never run: the process ends with its data) and terminate.
#include <bits/functexcept.h>

#include <exception>
#include <new>

#include "platform/dos/crt/faults.hpp"

namespace dos = tiercopy::platform::dos;

extern "C" {
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
[[noreturn]] void __cxa_pure_virtual() { dos::languageFault(); }
[[noreturn]] void abort() { dos::languageFault(); }
}

namespace std {

const nothrow_t nothrow{};

void terminate() noexcept { dos::languageFault(); }

void __throw_bad_alloc() { dos::allocationFailed(); }
void __throw_bad_array_new_length() { dos::allocationFailed(); }
void __throw_length_error(const char*) { dos::allocationFailed(); }
void __throw_bad_exception() { dos::languageFault(); }
void __throw_bad_cast() { dos::languageFault(); }
void __throw_bad_typeid() { dos::languageFault(); }
void __throw_logic_error(const char*) { dos::languageFault(); }
void __throw_domain_error(const char*) { dos::languageFault(); }
void __throw_invalid_argument(const char*) { dos::languageFault(); }
void __throw_out_of_range(const char*) { dos::languageFault(); }
void __throw_out_of_range_fmt(const char*, ...) { dos::languageFault(); }
void __throw_runtime_error(const char*) { dos::languageFault(); }
void __throw_range_error(const char*) { dos::languageFault(); }
void __throw_overflow_error(const char*) { dos::languageFault(); }
void __throw_underflow_error(const char*) { dos::languageFault(); }
void __throw_bad_function_call() { dos::languageFault(); }

}  // namespace std
