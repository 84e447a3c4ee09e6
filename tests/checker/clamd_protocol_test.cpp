// Reading a "clamd:" setting and clamd's replies: what names which hosts,
// and which replies count as clean.
#include <gtest/gtest.h>

#include "checker/clamd_hosts.h"
#include "checker/clamd_reply.h"

namespace {

// Flattens a parsed setting into one string, so that a table row checks the kind, order and
// spelling of its endpoints in one comparison. An error wins over endpoints already collected, and
// a list left empty without an error gives "", which matches no row below.
std::string NamesOf(const ClamdHosts& hosts) {
  if (!hosts.error.empty()) return "refused";
  std::string names;
  for (const host::ClamdEndpoint& endpoint : hosts.endpoints) {
    // An empty socketPath is what marks an endpoint as TCP.
    names += (names.empty() ? "" : " ") + std::string(endpoint.socketPath.empty() ? "tcp " : "unix ") +
             host::EndpointName(endpoint);
  }
  return names;
}

// The prefix matches in any letter case. A value starting with a slash is one socket path, commas
// included; anything else is a comma-separated list in which each host needs a port from 1 to
// 65535 and an IPv6 address needs brackets. One bad item refuses the whole list: "a:1,,b:2" gives
// no endpoints, not two.
TEST(ClamdHosts, SettingsNameASocketOrAListOfTcpHosts) {
  struct Case {
    const char* setting;
    const char* names;
  } cases[] = {
      {"clamd:/run/clamav/clamd.ctl", "unix /run/clamav/clamd.ctl"},
      {"CLAMD:/srv/a,b.sock", "unix /srv/a,b.sock"},
      {"Clamd:scan1:3310", "tcp scan1:3310"},
      {"clamd:10.0.0.2:3310,[2001:db8::1]:3311,[::1]:1", "tcp 10.0.0.2:3310 tcp [2001:db8::1]:3311 tcp [::1]:1"},
      {"clamd:scan1", "refused"},
      {"clamd:scan1:0", "refused"},
      {"clamd:scan1:65536", "refused"},
      {"clamd:scan1:33x", "refused"},
      {"clamd::3310", "refused"},
      {"clamd:2001:db8::1:3310", "refused"},
      {"clamd:[::1]3310", "refused"},
      {"clamd:a:1,,b:2", "refused"},
      {"clamd:a:1,", "refused"},
      {"clamd:a:1 --stream", "refused"},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesOf(ClamdHostsOf(c.setting, std::nullopt)), c.names) << c.setting;
}

TEST(ClamdHosts, PlainClamdTakesTheLocalSocketOrTcpSocketOfClamdConf) {
  struct Case {
    // No configuration text at all, as opposed to a text with neither setting; both fall back to
    // the same default socket path.
    std::optional<std::string> config;
    const char* names;
  } cases[] = {
      {std::nullopt, "unix /run/clamav/clamd.ctl"},
      {"# nothing here\nLogFile /var/log/clamd.log\n", "unix /run/clamav/clamd.ctl"},
      {"LocalSocket /var/run/clamav/clamd.ctl\nTCPSocket 3310\n", "unix /var/run/clamav/clamd.ctl"},
      {"TCPSocket 3310\nTCPAddr 192.0.2.10\n", "tcp 127.0.0.1:3310"},
      {"#LocalSocket /x\n  TCPSocket   3999  \n", "tcp 127.0.0.1:3999"},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesOf(ClamdHostsOf("clamd:", c.config)), c.names) << c.config.value_or("-");
  // A trailing blank still counts as plain, while a path after the colon does not.
  EXPECT_TRUE(IsPlainClamd("CLAMD: "));
  EXPECT_FALSE(IsPlainClamd("clamd:/x"));
  EXPECT_FALSE(IsClamdScanner("/usr/bin/clamdscan"));
}

TEST(ClamdReply, OnlyAnExactOkIsClean) {
  struct Case {
    const char* reply;
    // The number the reply must start with, or nullopt when none is expected. With 3 expected, "2:
    // stream: OK" is unreadable, and so is a reply without a number.
    std::optional<unsigned> session;
    ClamdAnswer answer;
    // Empty for a clean reply, the signature name for a found one, otherwise the whole reply
    // unchanged.
    const char* text;
  } cases[] = {
      {"fd[12]: OK", std::nullopt, ClamdAnswer::Clean, ""},
      {"stream: OK", std::nullopt, ClamdAnswer::Clean, ""},
      {"3: fd[7]: OK", 3, ClamdAnswer::Clean, ""},
      {"stream: Eicar-Signature FOUND", std::nullopt, ClamdAnswer::Found, "Eicar-Signature"},
      {"1: fd[9]: Win.Test.EICAR_HDB-1 FOUND", 1, ClamdAnswer::Found, "Win.Test.EICAR_HDB-1"},
      {"INSTREAM size limit exceeded. ERROR", std::nullopt, ClamdAnswer::Error, "INSTREAM size limit exceeded. ERROR"},
      {"fd[3]: lstat() failed. ERROR", std::nullopt, ClamdAnswer::Error, "fd[3]: lstat() failed. ERROR"},
      {"stream: OK ", std::nullopt, ClamdAnswer::Unreadable, "stream: OK "},
      {"stream: ok", std::nullopt, ClamdAnswer::Unreadable, "stream: ok"},
      {"OK", std::nullopt, ClamdAnswer::Unreadable, "OK"},
      {"file: OK", std::nullopt, ClamdAnswer::Unreadable, "file: OK"},
      {"fd[]: OK", std::nullopt, ClamdAnswer::Unreadable, "fd[]: OK"},
      {"2: stream: OK", 3, ClamdAnswer::Unreadable, "2: stream: OK"},
      {"stream: OK", 1, ClamdAnswer::Unreadable, "stream: OK"},
      {"stream:  FOUND", std::nullopt, ClamdAnswer::Unreadable, "stream:  FOUND"},
      {"stream: Two Words FOUND", std::nullopt, ClamdAnswer::Unreadable, "stream: Two Words FOUND"},
      {"", std::nullopt, ClamdAnswer::Unreadable, ""},
  };
  for (const Case& c : cases) {
    ClamdVerdict verdict = ReadVerdict(c.reply, c.session);
    EXPECT_EQ(verdict.answer, c.answer) << c.reply;
    EXPECT_EQ(verdict.text, c.text) << c.reply;
  }
}

// The Heuristics prefix alone does not decide: encrypted content and exceeded limits get statuses
// of their own, but a phishing heuristic stays a suspect like a signature match.
TEST(ClamdReply, FoundGivesTheStatusOfWhatWasFound) {
  EXPECT_EQ(StatusOfFound("Win.Test.EICAR_HDB-1"), kHeldSuspect);
  EXPECT_EQ(StatusOfFound("Heuristics.Encrypted.Zip"), kHeldUncheckedEncrypted);
  EXPECT_EQ(StatusOfFound("Heuristics.Limits.Exceeded.MaxFileSize"), kHeldScannerSkipped);
  EXPECT_EQ(StatusOfFound("Heuristics.Phishing.Email.SpoofedDomain"), kHeldSuspect);
}

}  // namespace
