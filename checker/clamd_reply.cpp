/*
 * Reads one clamd reply by peeling it from the front: the session number when one is expected,
 * then the subject, then the answer itself. Each Take function shortens the caller's view only
 * when it succeeds. Whatever does not fit exactly ends as Unreadable, so an unexpected reply can
 * never count as clean. StatusOfFound then maps a signature name to a status.
 */
#include "checker/clamd_reply.h"

#include <algorithm>

namespace {

constexpr std::string_view kOk = "OK";
constexpr std::string_view kFound = " FOUND";
constexpr std::string_view kError = " ERROR";
constexpr std::string_view kEncrypted = "Heuristics.Encrypted.";
constexpr std::string_view kLimits = "Heuristics.Limits.Exceeded.";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit); }

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Takes away "N: " when it names the request; false when it does not.
bool TakeSessionId(std::string_view& reply, std::optional<unsigned> sessionId) {
  if (!sessionId) return true;
  // The colon and blank are part of the comparison, so request 3 does not accept a reply that
  // starts with "31: ".
  std::string id = std::to_string(*sessionId) + ": ";
  if (reply.substr(0, id.size()) != id) return false;
  reply.remove_prefix(id.size());
  return true;
}

// Takes away "stream: " or "fd[N]: ".
bool TakeSubject(std::string_view& reply) {
  std::size_t colon = reply.find(": ");
  if (colon == std::string_view::npos) return false;
  std::string_view subject = reply.substr(0, colon);
  // More than four characters means at least one between the brackets: "fd[]" fails, and "fd[10]"
  // leaves "10" to be checked for digits.
  bool descriptor = subject.size() > 4 && subject.substr(0, 3) == "fd[" && subject.back() == ']' &&
                    AllDigits(subject.substr(3, subject.size() - 4));
  if (subject != "stream" && !descriptor) return false;
  reply.remove_prefix(colon + 2);
  return true;
}

bool IsSignatureName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return c > ' ' && c < 127;
  });
}

}  // namespace

ClamdVerdict ReadVerdict(std::string_view reply, std::optional<unsigned> sessionId) {
  if (!TakeSessionId(reply, sessionId)) return ClamdVerdict{ClamdAnswer::Unreadable, std::string(reply)};
  // Looked at before the subject is taken, since an error may come without one, as in "INSTREAM
  // size limit exceeded. ERROR".
  if (EndsWith(reply, kError)) return ClamdVerdict{ClamdAnswer::Error, std::string(reply)};
  std::string_view whole = reply;
  if (!TakeSubject(reply)) return ClamdVerdict{ClamdAnswer::Unreadable, std::string(whole)};
  if (reply == kOk) return ClamdVerdict{ClamdAnswer::Clean, ""};
  if (EndsWith(reply, kFound)) {
    // "stream: Eicar-Test FOUND" has become "Eicar-Test FOUND" here, and cutting the ending leaves
    // "Eicar-Test". A name that is empty or holds a blank is no verdict.
    std::string_view name = reply.substr(0, reply.size() - kFound.size());
    if (IsSignatureName(name)) return ClamdVerdict{ClamdAnswer::Found, std::string(name)};
  }
  return ClamdVerdict{ClamdAnswer::Unreadable, std::string(whole)};
}

int StatusOfFound(std::string_view found) {
  if (found.substr(0, kEncrypted.size()) == kEncrypted) return kHeldUncheckedEncrypted;
  if (found.substr(0, kLimits.size()) == kLimits) return kHeldScannerSkipped;
  return kHeldSuspect;
}
