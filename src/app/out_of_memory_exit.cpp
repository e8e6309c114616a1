/*
 * Reports exhausted memory and ends the program, by a return code for main or from a terminate
 * handler that looks at the exception in flight.
 */
#include "app/out_of_memory_exit.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>

namespace lumov {

int OutOfMemoryExit(const char* program) {
  // Plain writes of fixed texts: nothing here needs memory.
  const char* rest = ": out of memory\n";
  ssize_t ignored = write(2, program, std::strlen(program));
  ignored = write(2, rest, std::strlen(rest));
  (void)ignored;
  return 1;
}

void InstallOutOfMemoryTerminate(void (*handler)()) {
  std::set_terminate(handler);
}

void TerminateOnOutOfMemory(const char* program) {
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      // _exit skips static destructors and atexit handlers, which might need memory.
      _exit(OutOfMemoryExit(program));
    } catch (...) {
    }
  }
  // Reached with no exception in flight or with one of another type.
  std::abort();
}

}  // namespace lumov
