/*
 * Resolves named functions from a shared library into the caller's own array, and checks that a
 * failed load leaves a lasting complaint and no handle, while a successful one fills both slots.
 */
#include "platform/host/lazy_library.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The texts a library that cannot be used leaves: the checker shows them
// after "the archive cannot be listed: " and the like.
TEST(LazyLibrary, ALibraryThatCannotBeUsedSaysWhyAndTheOutcomeStays) {
  struct Case {
    const char* library;
    const char* call;
    const char* complaintStart;
  } cases[] = {
      {"libmervo-absent.so.1", "getpid", "cannot load libmervo-absent.so.1: "},
      {"libc.so.6", "mervo_absent_function", "libc.so.6 lacks mervo_absent_function"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    // getpid does exist in libc.so.6, so the second case fails on one name out of two and must
    // still leave no handle.
    const char* names[] = {"getpid", c.call};
    void* functions[2] = {};
    host::LazyLibrary library{c.library, names, functions, 2};
    std::string complaint = host::LoadLazyLibrary(library);
    EXPECT_EQ(complaint.rfind(c.complaintStart, 0), 0u) << complaint;
    EXPECT_EQ(library.handle, nullptr);
    EXPECT_EQ(host::LoadLazyLibrary(library), complaint);
  }
}

TEST(LazyLibrary, EveryFunctionIsFoundAtTheFirstCall) {
  const char* names[] = {"getpid", "getppid"};
  void* functions[2] = {};
  host::LazyLibrary library{"libc.so.6", names, functions, 2};
  auto getPid = reinterpret_cast<decltype(&::getpid)>(host::LazyFunction(library, 0));
  EXPECT_EQ(getPid(), ::getpid());
  // Only function 0 was asked for; a filled slot 1 shows that the first call resolves the whole
  // list.
  EXPECT_NE(functions[1], nullptr);
  EXPECT_EQ(host::LoadLazyLibrary(library), "");
}

}  // namespace
