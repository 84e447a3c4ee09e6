/*
 * Lists the libseccomp calls in one macro and passes the list to the lazy loader, which both
 * functions below reach through the object seccomp. LoadSeccompLibrary does the loading, while
 * SeccompLibraryLoaded only looks at the handle and never loads.
 */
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

// In each entry the argument list must name the parameters in their order. The array form of the
// rule call has a fixed parameter list, unlike the variadic seccomp_rule_add.
MERVO_LAZY_LIBRARY(seccomp, kSeccompLibraryName, MERVO_SECCOMP_CALLS)

namespace host {

std::string LoadSeccompLibrary() { return LoadLazyLibrary(seccomp); }

bool SeccompLibraryLoaded() { return seccomp.handle != nullptr; }

}  // namespace host
