// A VirusScanner of "clamd:" (any case) names clamd itself, spoken to over
// its socket instead of a program started for each scan. After the prefix:
//   /run/clamav/clamd.ctl           a local socket (a host path)
//   scan1:3310,[2001:db8::1]:3310   TCP hosts, tried in this order
//   nothing                         the LocalSocket of /etc/clamav/clamd.conf,
//                                   else its TCPSocket on 127.0.0.1, else
//                                   /run/clamav/clamd.ctl
// No options follow.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/clamd_link.h"

inline constexpr std::string_view kClamdPrefix = "clamd:";
inline constexpr std::string_view kClamdConfig = "/etc/clamav/clamd.conf";
inline constexpr std::string_view kDebianClamdSocket = "/run/clamav/clamd.ctl";

bool IsClamdScanner(std::string_view virusScanner);

// "clamd:" alone: the hosts come from clamd.conf.
bool IsPlainClamd(std::string_view virusScanner);

struct ClamdHosts {
  std::vector<host::ClamdEndpoint> endpoints;
  std::string error;  // why the setting names no host; then endpoints is empty
};

// The hosts a "clamd:" setting names; `clamdConfig` is the text of
// clamd.conf for a plain "clamd:" (none when it cannot be read).
ClamdHosts ClamdHostsOf(std::string_view virusScanner, const std::optional<std::string>& clamdConfig);
