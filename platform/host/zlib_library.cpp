/*
 * Builds the lazy-loading wrapper for zlib from one table of calls, so that LoadZlibLibrary can
 * load the library by name at run time and return any complaint as text.
 */
#include "platform/host/zlib_library.h"

#include <zlib.h>

#include "platform/host/lazy_library.h"

// Every zlib function the checker calls: return type, name, parameter list,
// arguments.
#define MERVO_ZLIB_CALLS(X)                                                                               \
  X(int, inflateInit2_, (z_streamp stream, int windowBits, const char* version, int streamSize),         \
    (stream, windowBits, version, streamSize))                                                            \
  X(int, inflate, (z_streamp stream, int flush), (stream, flush))                                         \
  X(int, inflateReset, (z_streamp stream), (stream))                                                      \
  X(int, inflateEnd, (z_streamp stream), (stream))

// The table has inflateInit2_ with its underscore because zlib.h makes plain inflateInit2 a macro
// over it.
MERVO_LAZY_LIBRARY(zlib, kZlibLibraryName, MERVO_ZLIB_CALLS)

namespace host {

std::string LoadZlibLibrary() { return LoadLazyLibrary(zlib); }

}  // namespace host
