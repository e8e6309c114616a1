// The programs' last word on memory: an allocation that fails anywhere (and
// is not answered where it happened) ends the program with "PROGRAM: out of
// memory" on standard error and exit code 1, never with an abort.
#pragma once

#include <new>

namespace lumov {

// Writes "PROGRAM: out of memory" without allocating; returns 1.
int OutOfMemoryExit(const char* program);

// Makes std::terminate, when a failed allocation is what ends the program
// (thrown through a noexcept function or a destructor), say so and exit 1.
void InstallOutOfMemoryTerminate(void (*handler)());

// The body of such a handler: exits 1 after the message when the exception
// that ends the program is std::bad_alloc, else aborts as std::terminate does.
[[noreturn]] void TerminateOnOutOfMemory(const char* program);

}  // namespace lumov
