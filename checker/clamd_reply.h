// What clamd answered for one file, read strictly: only an exact OK is
// clean, and anything that is neither OK, FOUND nor ERROR is no answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The statuses from here on are the checker's own, never a scanner's.
inline constexpr int kFirstCheckerStatus = 600;

// Statuses of a scan through clamd beside a scanner's 0 (clean) and 1
// (suspect).
inline constexpr int kHeldSuspect = 1;
inline constexpr int kHeldUncheckedEncrypted = 607;
inline constexpr int kHeldNoClamdHost = 630;
inline constexpr int kHeldScannerSkipped = 631;

enum class ClamdAnswer { Clean, Found, Error, Unreadable };

struct ClamdVerdict {
  ClamdAnswer answer = ClamdAnswer::Unreadable;
  std::string text;  // what was found, or the error
};

// A reply to FILDES ("fd[N]: ...") or INSTREAM ("stream: ..."); inside a
// session it starts with the request's number ("3: stream: OK").
ClamdVerdict ReadVerdict(std::string_view reply, std::optional<unsigned> sessionId);

// The status a FOUND gives: content clamd could not look into because it is
// encrypted (607) or past its limits (631), else a suspect file (1).
int StatusOfFound(std::string_view found);
