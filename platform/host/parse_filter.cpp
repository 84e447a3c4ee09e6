#include "platform/host/parse_filter.h"

#include <linux/futex.h>
#include <seccomp.h>

#include <initializer_list>

namespace host {
namespace {

bool AllowOnDescriptor(scmp_filter_ctx filter, int call, int fd) {
  return seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(fd))) == 0;
}

bool AddRules(scmp_filter_ctx filter, int fileFd, int answerFd) {
  for (int call : {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(lseek), SCMP_SYS(fstat), SCMP_SYS(newfstatat)}) {
    if (!AllowOnDescriptor(filter, call, fileFd)) return false;
  }
  if (!AllowOnDescriptor(filter, SCMP_SYS(write), answerFd)) return false;
  // libxml2 (for XAR) wakes the waiters of its one-time start-up, which a
  // single-threaded child never has: waking is allowed, waiting is not.
  if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(futex), 1, SCMP_A1(SCMP_CMP_EQ, FUTEX_WAKE_PRIVATE)) != 0) {
    return false;
  }
  for (int call : {SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(brk), SCMP_SYS(madvise),
                   SCMP_SYS(rt_sigreturn), SCMP_SYS(exit_group)}) {
    if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) != 0) return false;
  }
#ifdef MERVO_SANITIZED_BUILD
  // Sanitizer builds only: AddressSanitizer looks at the signal stack before
  // every call that does not return (an exception thrown, the child's end),
  // and UndefinedBehaviorSanitizer probes memory for its type checks by
  // writing it to a pipe of its own.
  for (int call : {SCMP_SYS(sigaltstack), SCMP_SYS(pipe2), SCMP_SYS(write), SCMP_SYS(close)}) {
    if (seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) != 0) return false;
  }
#endif
  return true;
}

}  // namespace

bool FilterParseCalls(int fileFd, int answerFd) {
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
  if (filter == nullptr) return false;
  bool loaded = AddRules(filter, fileFd, answerFd) && seccomp_load(filter) == 0;
  seccomp_release(filter);
  return loaded;
}

}  // namespace host
