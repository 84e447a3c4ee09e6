// Scanning through clamd: a file, or every file of an unpacked tree, goes
// to the daemon by descriptor over a local socket (FILDES) or as a stream
// over TCP (INSTREAM), on one connection per scan. The verdicts fail
// closed: only an exact OK for every file passes. A host that cannot scan
// (no connection within 5 seconds, no reply within MERVO_TIMEOUT, an
// ERROR, a size limit, a reply that is no verdict) hands the scan to the
// next; the host that answered is tried first for the rest of the run.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "checker/clamd_hosts.h"
#include "checker/clamd_reply.h"

inline constexpr std::chrono::seconds kClamdConnectLimit{5};

struct ClamdScanner {
  ClamdHosts hosts;
  std::size_t answered = 0;           // the host tried first
  std::chrono::seconds replyLimit{};  // for each reply
};

// The scanner a "clamd:" setting names, with MERVO_TIMEOUT as the reply
// limit (600 seconds when it is 0) and clamd.conf read for a plain "clamd:".
ClamdScanner ClamdScannerOf(std::string_view virusScanner);

struct ClamdScan {
  int status = 0;                 // 0 clean, 1 suspect, 607, 631, 630 no host could scan
  std::vector<std::string> said;  // for the local screen, as a scanner would write them
  std::string reason;             // why it did not pass, in short, for the results file
};

// `openedFd`, when not -1, is the target file held open by the caller and
// not yet read by its offset: it goes to clamd as it is, not opened again.
ClamdScan ScanWithClamd(ClamdScanner& scanner, const std::string& targetHostPath, int openedFd = -1);
