#include "platform/host/parse_filter.h"

#include <linux/futex.h>
#include <linux/seccomp.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The program libseccomp made, read back from the memory file it was
// written to.
FilterProgram ExportedProgram(scmp_filter_ctx filter) {
  int fd = memfd_create("parse-filter", MFD_CLOEXEC);
  if (fd < 0) return {};
  FilterProgram program;
  struct stat status {};
  if (seccomp_export_bpf(filter, fd) == 0 && fstat(fd, &status) == 0 && status.st_size > 0 &&
      status.st_size % static_cast<off_t>(sizeof(sock_filter)) == 0 &&
      status.st_size <= static_cast<off_t>(BPF_MAXINSNS * sizeof(sock_filter))) {
    program.resize(static_cast<std::size_t>(status.st_size) / sizeof(sock_filter));
    if (pread(fd, program.data(), static_cast<std::size_t>(status.st_size), 0) != status.st_size) program.clear();
  }
  close(fd);
  return program;
}

}  // namespace

FilterProgram CompileParseFilter(int fileFd, int answerFd) {
  if (!SeccompLibraryLoaded()) return {};
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
  if (filter == nullptr) return {};
  FilterProgram program;
  if (AddRules(filter, fileFd, answerFd)) program = ExportedProgram(filter);
  seccomp_release(filter);
  return program;
}

// As libseccomp's own load does: no new privileges first, without which
// only a privileged process may install a filter.
bool InstallParseFilter(const FilterProgram& program) {
  if (program.empty()) return false;
  struct sock_fprog filter {static_cast<unsigned short>(program.size()), const_cast<sock_filter*>(program.data())};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace host
