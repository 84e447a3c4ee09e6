/*
 * Names the nettle SHA-256 functions in one table and hands it, with the library's file name, to
 * the macro for lazily loaded libraries.
 */
#include "platform/host/nettle_library.h"

#include <nettle/sha2.h>

#include "platform/host/lazy_library.h"

// Every nettle function the checker calls: return type, name, parameter
// list, arguments.
#define MERVO_NETTLE_CALLS(X)                                                                              \
  X(void, nettle_sha256_init, (struct sha256_ctx * context), (context))                                    \
  X(void, nettle_sha256_update, (struct sha256_ctx * context, size_t length, const uint8_t* bytes),        \
    (context, length, bytes))                                                                              \
  X(void, nettle_sha256_digest, (struct sha256_ctx * context, size_t length, uint8_t* digest),             \
    (context, length, digest))

// The table's name stands without parentheses, so it is not expanded here and the macro can apply
// it itself.
MERVO_LAZY_LIBRARY(nettle, kNettleLibraryName, MERVO_NETTLE_CALLS)
