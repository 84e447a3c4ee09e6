// A shared library loaded at its first use instead of at the checker's
// start, so a run that never needs it does not pay for binding it. The
// functions the checker calls are defined as forwarders through a table
// filled at the load: MERVO_LAZY_LIBRARY below writes both.
#pragma once

#include <cstddef>
#include <string>

namespace host {

struct LazyLibrary {
  LazyLibrary(const char* fileName, const char* const* names, void** table, std::size_t count)
      : name(fileName), callNames(names), functions(table), calls(count) {}

  const char* name;  // as the package's dependency provides it
  const char* const* callNames;
  void** functions;  // `calls` of them, filled at the load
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

// For CALLS, a list of X(return type, name, parameter list, arguments) with
// every function of the library the checker calls, defines host::`library`
// (loaded from `fileName`) and each function as a forwarder through it. A
// function missing from the list is a link error, not a silent second copy
// of the library. Used once, at file scope, in the one file that wraps the
// library, after the library's own headers.
#define MERVO_LAZY_LIBRARY(library, fileName, CALLS)                                              \
  namespace host {                                                                                \
  namespace {                                                                                     \
  enum : std::size_t { CALLS(MERVO_LAZY_CALL_INDEX) kLazyCalls };                                 \
  constexpr const char* kLazyCallNames[kLazyCalls] = {CALLS(MERVO_LAZY_CALL_NAME)};               \
  void* lazyFunctions[kLazyCalls] = {};                                                           \
  LazyLibrary library{fileName, kLazyCallNames, lazyFunctions, kLazyCalls};                       \
  void* LazyCall(std::size_t call) { return LazyFunction(library, call); }                        \
  }                                                                                               \
  }                                                                                               \
  CALLS(MERVO_LAZY_CALL_FORWARD)

#define MERVO_LAZY_CALL_INDEX(ret, name, params, args) k_##name,
#define MERVO_LAZY_CALL_NAME(ret, name, params, args) #name,
#define MERVO_LAZY_CALL_FORWARD(ret, name, params, args) \
  extern "C" ret name params { return reinterpret_cast<decltype(&::name)>(host::LazyCall(host::k_##name)) args; }
