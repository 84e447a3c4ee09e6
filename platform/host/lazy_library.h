// A shared library loaded at its first use instead of at the checker's
// start, so a run that never needs it does not pay for binding it. The
// functions the checker calls are defined as forwarders through a table
// filled at the load (see nettle_library.cpp, seccomp_library.cpp).
#pragma once

#include <cstddef>
#include <string>

namespace host {

struct LazyLibrary {
  const char* name;  // as the package's dependency provides it
  const char* const* callNames;
  void** functions;
  std::size_t calls;
  void* handle = nullptr;
  bool tried = false;
  std::string complaint;
};

// Loads the library and finds every function; once tried, the outcome stays
// for the run. The complaint, when it cannot: empty on success.
const std::string& LoadLazyLibrary(LazyLibrary& library);

// The function `call` of the library, loading it first; a library that
// cannot be loaded ends the checker, as a missing one would at its start.
void* LazyFunction(LazyLibrary& library, std::size_t call);

}  // namespace host
