/*
 * Loads a library once and fills its function table; a non-null handle is the sign that the whole
 * table is valid.
 */
#include "platform/host/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

std::string Load(LazyLibrary& library) {
  void* handle = dlopen(library.name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return std::string("cannot load ") + library.name + ": " + (why != nullptr ? why : "unknown fault");
  }
  for (std::size_t call = 0; call < library.calls; ++call) {
    library.functions[call] = dlsym(handle, library.callNames[call]);
    if (library.functions[call] == nullptr) {
      // Entries already filled now dangle, but handle stays null, so LazyFunction never returns
      // them.
      dlclose(handle);
      return std::string(library.name) + " lacks " + library.callNames[call];
    }
  }
  library.handle = handle;
  return "";
}

}  // namespace

const std::string& LoadLazyLibrary(LazyLibrary& library) {
  if (!library.tried) {
    // Set before the outcome is known, so a failed load is not tried again.
    library.tried = true;
    library.complaint = Load(library);
  }
  return library.complaint;
}

void* LazyFunction(LazyLibrary& library, std::size_t call) {
  if (library.handle == nullptr) {
    const std::string& complaint = LoadLazyLibrary(library);
    if (library.handle == nullptr) {
      std::fprintf(stderr, "%s\n", complaint.c_str());
      // Code that must outlive a failed load has to check LoadLazyLibrary first.
      std::abort();
    }
  }
  return library.functions[call];
}

}  // namespace host
