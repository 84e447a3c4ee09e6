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

namespace host {
namespace {

#define MERVO_NETTLE_INDEX(ret, name, params, args) k_##name,
enum NettleCall { MERVO_NETTLE_CALLS(MERVO_NETTLE_INDEX) kNettleCalls };

#define MERVO_NETTLE_NAME(ret, name, params, args) #name,
constexpr const char* kCallNames[kNettleCalls] = {MERVO_NETTLE_CALLS(MERVO_NETTLE_NAME)};

void* functions[kNettleCalls] = {};
LazyLibrary nettle{kNettleLibraryName, kCallNames, functions, kNettleCalls, nullptr, false, ""};

void* NettleFunction(int call) { return LazyFunction(nettle, static_cast<std::size_t>(call)); }

}  // namespace

}  // namespace host

#define MERVO_NETTLE_FORWARD(ret, name, params, args) \
  extern "C" ret name params { reinterpret_cast<decltype(&::name)>(host::NettleFunction(host::k_##name)) args; }
MERVO_NETTLE_CALLS(MERVO_NETTLE_FORWARD)
