/*
 * Scans a file or a tree through the first clamd host that can do it. ScanWithClamd goes round the
 * hosts, ScanOnHost makes one connection and hands over the target, and ScanOneFile sends one file
 * and reads its verdict. Two kinds of failure are kept apart: a host failure yields no status and
 * moves on to the next host, while a find or an unreadable file is a final status. The scanner
 * remembers the host that last answered, so the same object should serve successive scans.
 */
#include "checker/clamd_scan.h"

#include <optional>

#include "platform/host/program_timeout.h"
#include "platform/host/scan_files.h"
#include "platform/host/scratch_files.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kLongestClamdConfig = 1 << 20;
// A file that cannot be handed over at all fails as a scanner's error does.
constexpr int kStatusScanError = 2;

// The lengths are given because each command ends in a NUL that clamd's z form needs; a view made
// from the pointer alone would stop before it.
constexpr std::string_view kSessionStart{"zIDSESSION\0", 11};
constexpr std::string_view kSessionEnd{"zEND\0", 5};
constexpr std::string_view kDescriptorRequest{"zFILDES\0", 8};
constexpr std::string_view kStreamRequest{"zINSTREAM\0", 10};

// One host's try at the whole scan.
struct Attempt {
  host::ClamdLink link;
  bool session = false;
  unsigned lastId = 0;
  int status = 0;
  std::string found;        // what clamd found, for the local screen
  std::string foundName;    // the signature's name
  std::string hostFailure;  // why this host could not scan
};

std::string SendRequest(host::ClamdLink& link, int fileFd, host::Deadline deadline) {
  // A local socket can carry the open descriptor itself; over TCP the file's bytes have to be
  // streamed.
  std::string failure = host::SendToClamd(link, link.local ? kDescriptorRequest : kStreamRequest, deadline);
  if (!failure.empty()) return failure;
  return link.local ? host::SendDescriptor(link, fileFd, deadline) : host::SendStream(link, fileFd, deadline);
}

// A reply after a send that failed (clamd closes a stream past its
// StreamMaxLength) says more than the broken send, but an OK for a file
// not wholly sent passes nothing.
bool ScanOneFile(const ClamdScanner& scanner, Attempt& attempt, int fileFd, const std::string& name) {
  // One deadline covers both the sending and the reply of this file; the next file gets a new one.
  host::Deadline deadline = Clock::now() + scanner.replyLimit;
  std::optional<unsigned> id;
  // clamd numbers the requests of a session from 1, so the count goes up before it is used.
  // Outside a session id stays empty and no number is expected.
  if (attempt.session) id = ++attempt.lastId;
  std::string sendFailure = SendRequest(attempt.link, fileFd, deadline);
  host::ClamdReply reply = host::ReadReply(attempt.link, deadline);
  if (!reply.error.empty()) {
    // With no reply to read, a failed send is the earlier cause and is the one reported.
    attempt.hostFailure = sendFailure.empty() ? reply.error : sendFailure;
    return false;
  }
  ClamdVerdict verdict = ReadVerdict(reply.text, id);
  if (!sendFailure.empty() && verdict.answer == ClamdAnswer::Clean) {
    attempt.hostFailure = sendFailure;
    return false;
  }
  switch (verdict.answer) {
    case ClamdAnswer::Clean:
      return true;
    case ClamdAnswer::Found:
      // StatusOfFound never gives 0, so a find cannot be taken for a clean scan further on.
      attempt.status = StatusOfFound(verdict.text);
      attempt.found = name + ": " + verdict.text + " FOUND";
      attempt.foundName = verdict.text;
      return false;
    case ClamdAnswer::Error:
      attempt.hostFailure = verdict.text;
      return false;
    case ClamdAnswer::Unreadable:
      break;
  }
  attempt.hostFailure = "a reply that is no verdict: \"" + verdict.text + "\"";
  return false;
}

std::string ReasonOfFound(int status, const std::string& found) {
  if (status == kHeldUncheckedEncrypted) return "encrypted content, unchecked (" + found + ")";
  if (status == kHeldScannerSkipped) return "content clamd skipped, past its limits (" + found + ")";
  return "clamd found " + found;
}

// The verdict of one host, or none when it could not scan.
std::optional<int> ScanOnHost(const ClamdScanner& scanner, const host::ClamdEndpoint& endpoint,
                              const std::string& targetHostPath, int openedFd, bool handedBefore,
                              ClamdScan& scan) {
  Attempt attempt;
  std::string hostName = "clamd " + host::EndpointName(endpoint) + ": ";
  attempt.hostFailure = host::ConnectClamd(endpoint, kClamdConnectLimit, attempt.link);
  host::ScanTarget target;
  std::string fileFailure;
  // The target is opened only once the host is connected; otherwise its fd and error keep their
  // defaults and the steps below are passed over.
  if (attempt.hostFailure.empty()) {
    target = openedFd >= 0 ? host::BorrowScanTarget(openedFd, handedBefore) : host::OpenScanTarget(targetHostPath);
  }
  if (!target.error.empty()) fileFailure = target.error;
  // A tree needs many requests on one connection, which clamd allows only inside a session; a
  // single file goes without one.
  attempt.session = target.tree;
  if (target.fd >= 0 && attempt.session) {
    attempt.hostFailure = host::SendToClamd(attempt.link, kSessionStart, Clock::now() + scanner.replyLimit);
  }
  if (target.fd >= 0 && attempt.hostFailure.empty()) {
    fileFailure = host::ScanEachFile(target, [&](int fileFd, const std::string& name) {
      return ScanOneFile(scanner, attempt, fileFd, name.empty() ? targetHostPath : name);
    });
  }
  if (attempt.session && attempt.hostFailure.empty()) {
    // The result is ignored because the verdicts are already in; a link that has failed gets no
    // farewell.
    host::SendToClamd(attempt.link, kSessionEnd, Clock::now() + scanner.replyLimit);
  }
  host::CloseScanTarget(target);
  host::CloseClamd(attempt.link);
  // Comes before the file's own failure and any status, so a host that broke off midway gives no
  // verdict and the next one scans the whole target again.
  if (!attempt.hostFailure.empty()) {
    scan.said.push_back(hostName + attempt.hostFailure);
    return std::nullopt;
  }
  if (!attempt.found.empty()) scan.said.push_back(attempt.found);
  // A find outranks a file that could not be read. Without a find the unreadable file gives status
  // 2 rather than none, so no other host is tried for it.
  if (attempt.status == 0 && !fileFailure.empty()) {
    scan.said.push_back(fileFailure);
    scan.reason = fileFailure;
    return kStatusScanError;
  }
  if (attempt.status != 0) scan.reason = ReasonOfFound(attempt.status, attempt.foundName);
  return attempt.status;
}

std::optional<std::string> ClamdConfigText() {
  return host::ReadScratchFile(std::string(kClamdConfig), kLongestClamdConfig);
}

}  // namespace

ClamdScanner ClamdScannerOf(std::string_view virusScanner) {
  std::optional<std::string> config;
  // clamd.conf is read only for a plain "clamd:", as any other setting names its hosts itself.
  if (IsPlainClamd(virusScanner)) config = ClamdConfigText();
  ClamdScanner scanner;
  scanner.hosts = ClamdHostsOf(virusScanner, config);
  scanner.replyLimit = std::chrono::seconds(host::ProgramTimeout().value_or(host::kDefaultProgramTimeout));
  return scanner;
}

ClamdScan ScanWithClamd(ClamdScanner& scanner, const std::string& targetHostPath, int openedFd) {
  ClamdScan scan;
  const std::vector<host::ClamdEndpoint>& endpoints = scanner.hosts.endpoints;
  // With no endpoints the loop below never runs, so its remainder never divides by zero, and the
  // scan ends as held with the setting's error as the reason.
  if (endpoints.empty()) {
    scan.said.push_back("clamd: " + scanner.hosts.error);
  }
  for (std::size_t tried = 0; tried < endpoints.size(); ++tried) {
    // Starts at the host that answered last and wraps round: with three hosts and answered at 2
    // the order is 2, 0, 1.
    std::size_t at = (scanner.answered + tried) % endpoints.size();
    // A file held open was read only by its offset-free sniff until a host
    // read it.
    if (std::optional<int> status = ScanOnHost(scanner, endpoints[at], targetHostPath, openedFd, tried > 0, scan)) {
      scanner.answered = at;
      scan.status = *status;
      return scan;
    }
  }
  scan.status = kHeldNoClamdHost;
  // Takes the last failure said, so it must come before the closing line is added to the same
  // list.
  scan.reason = "no clamd host could scan: " + (scan.said.empty() ? "" : scan.said.back());
  scan.said.push_back("No clamd host could scan: held as unchecked");
  return scan;
}
