#include "platform/host/parse_filter.h"

#include <linux/futex.h>
#include <seccomp.h>

#include <initializer_list>

#include "platform/host/seccomp_library.h"

namespace host {
namespace {

bool Allow(scmp_filter_ctx filter, int call) {
  return seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call, 0, nullptr) == 0;
}

bool AllowWhen(scmp_filter_ctx filter, int call, const scmp_arg_cmp& test) {
  return seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call, 1, &test) == 0;
}

bool AllowOnDescriptor(scmp_filter_ctx filter, int call, int fd) {
  return AllowWhen(filter, call, SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(fd)));
}

bool AddRules(scmp_filter_ctx filter, int fileFd, int answerFd) {
  for (int call : {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(lseek), SCMP_SYS(fstat), SCMP_SYS(newfstatat)}) {
    if (!AllowOnDescriptor(filter, call, fileFd)) return false;
  }
  if (!AllowOnDescriptor(filter, SCMP_SYS(write), answerFd)) return false;
  // libxml2 (for XAR) wakes the waiters of its one-time start-up, which a
  // single-threaded child never has: waking is allowed, waiting is not.
  if (!AllowWhen(filter, SCMP_SYS(futex), SCMP_A1(SCMP_CMP_EQ, FUTEX_WAKE_PRIVATE))) return false;
  for (int call : {SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(brk), SCMP_SYS(madvise),
                   SCMP_SYS(rt_sigreturn), SCMP_SYS(exit_group)}) {
    if (!Allow(filter, call)) return false;
  }
#ifdef MERVO_SANITIZED_BUILD
  // Sanitizer builds only: AddressSanitizer looks at the signal stack before
  // every call that does not return (an exception thrown, the child's end),
  // and UndefinedBehaviorSanitizer probes memory for its type checks by
  // writing it to a pipe of its own.
  for (int call : {SCMP_SYS(sigaltstack), SCMP_SYS(pipe2), SCMP_SYS(write), SCMP_SYS(close)}) {
    if (!Allow(filter, call)) return false;
  }
#endif
  return true;
}

}  // namespace

bool FilterParseCalls(int fileFd, int answerFd) {
  // Loaded by the checker before the child was made: a child never loads it.
  if (!SeccompLibraryLoaded()) return false;
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
  if (filter == nullptr) return false;
  bool loaded = AddRules(filter, fileFd, answerFd) && seccomp_load(filter) == 0;
  seccomp_release(filter);
  return loaded;
}

}  // namespace host
