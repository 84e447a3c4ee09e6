#include "platform/host/seccomp_library.h"

#include <seccomp.h>

#include "platform/host/lazy_library.h"

// Every libseccomp function the checker calls: return type, name, parameter
// list, arguments.
#define MERVO_SECCOMP_CALLS(X)                                                                              \
  X(scmp_filter_ctx, seccomp_init, (uint32_t action), (action))                                             \
  X(int, seccomp_rule_add_array,                                                                            \
    (scmp_filter_ctx filter, uint32_t action, int call, unsigned int count, const struct scmp_arg_cmp* tests), \
    (filter, action, call, count, tests))                                                                   \
  X(int, seccomp_export_bpf, (const scmp_filter_ctx filter, int fd), (filter, fd))                          \
  X(void, seccomp_release, (scmp_filter_ctx filter), (filter))

namespace host {
namespace {

#define MERVO_SECCOMP_INDEX(ret, name, params, args) k_##name,
enum SeccompCall { MERVO_SECCOMP_CALLS(MERVO_SECCOMP_INDEX) kSeccompCalls };

#define MERVO_SECCOMP_NAME(ret, name, params, args) #name,
constexpr const char* kCallNames[kSeccompCalls] = {MERVO_SECCOMP_CALLS(MERVO_SECCOMP_NAME)};

void* functions[kSeccompCalls] = {};
LazyLibrary seccomp{kSeccompLibraryName, kCallNames, functions, kSeccompCalls, nullptr, false, ""};

void* SeccompFunction(int call) { return LazyFunction(seccomp, static_cast<std::size_t>(call)); }

}  // namespace

std::string LoadSeccompLibrary() { return LoadLazyLibrary(seccomp); }

bool SeccompLibraryLoaded() { return seccomp.handle != nullptr; }

}  // namespace host

#define MERVO_SECCOMP_FORWARD(ret, name, params, args) \
  extern "C" ret name params { return reinterpret_cast<decltype(&::name)>(host::SeccompFunction(host::k_##name)) args; }
MERVO_SECCOMP_CALLS(MERVO_SECCOMP_FORWARD)
