/*
 * Turns the text of a "clamd:" setting into the list of endpoints to try, or into an error with no
 * endpoints. ClamdHostsOf cuts off the prefix and chooses by what is left: nothing goes to
 * LocalClamd, a leading slash is a socket path, and the rest is read as a comma list of TCP hosts.
 * It does not check the prefix itself, so IsClamdScanner must have said yes before. Nothing here
 * opens a file or a connection.
 */
#include "checker/clamd_hosts.h"

#include <algorithm>

#include "shared/strings.h"

namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kLoopback = "127.0.0.1";

std::string_view Trimmed(std::string_view text) {
  std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) + 1 - start);
}

bool IsPort(std::string_view port) {
  // The length limit keeps stoul from overflowing, and with the digit check it cannot throw. Five
  // digits can still be too large: 70000 gets past here and fails the range check below.
  if (port.empty() || port.size() > 5) return false;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  unsigned number = static_cast<unsigned>(std::stoul(std::string(port)));
  return number >= 1 && number <= 65535;
}

ClamdHosts Refused(std::string why) { return ClamdHosts{{}, std::move(why)}; }

// "host:port" or "[v6]:port".
ClamdHosts HostOf(std::string_view item) {
  std::string_view host;
  std::string_view port;
  if (!item.empty() && item.front() == '[') {
    std::size_t close = item.find(']');
    // For "[2001:db8::1]:3310" close is 12, so the host is the 11 characters from 1 and the port
    // starts at 14. With nothing after the bracket, substr gives an empty view and the item is
    // refused.
    if (close == std::string_view::npos || item.substr(close + 1, 1) != ":") {
      return Refused("\"" + std::string(item) + "\" is no [ADDRESS]:PORT");
    }
    host = item.substr(1, close - 1);
    port = item.substr(close + 2);
  } else {
    std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) return Refused("\"" + std::string(item) + "\" has no :PORT");
    // A second colon outside brackets leaves it open where the address ends and the port begins.
    if (item.find(':', colon + 1) != std::string_view::npos) {
      return Refused("write the IPv6 address of \"" + std::string(item) + "\" as [ADDRESS]:PORT");
    }
    host = item.substr(0, colon);
    port = item.substr(colon + 1);
  }
  if (host.empty()) return Refused("\"" + std::string(item) + "\" names no host");
  if (!IsPort(port)) return Refused("\"" + std::string(item) + "\" has no port from 1 to 65535");
  return ClamdHosts{{host::ClamdEndpoint{"", std::string(host), std::string(port)}}, ""};
}

ClamdHosts HostListOf(std::string_view list) {
  if (list.find_first_of(kBlanks) != std::string_view::npos) {
    return Refused("clamd: takes no options, only a socket or HOST:PORT,HOST:PORT");
  }
  ClamdHosts hosts;
  // The <= lets a trailing comma count as an empty last item, which HostOf refuses: "a:1," has
  // size 4 and comes round again with at 4, while "a:1" stops there. One bad item refuses the
  // whole list.
  for (std::size_t at = 0; at <= list.size();) {
    std::size_t comma = std::min(list.find(',', at), list.size());
    ClamdHosts one = HostOf(list.substr(at, comma - at));
    if (!one.error.empty()) return one;
    hosts.endpoints.push_back(one.endpoints.front());
    at = comma + 1;
  }
  return hosts;
}

// The value of a clamd.conf setting ("Key value" lines, # comments).
std::optional<std::string> ConfigValue(std::string_view config, std::string_view key) {
  std::optional<std::string> value;
  for (std::size_t at = 0; at < config.size();) {
    std::size_t end = std::min(config.find('\n', at), config.size());
    std::string_view line = Trimmed(config.substr(at, end - at));
    at = end + 1;
    std::size_t blank = line.find_first_of(kBlanks);
    if (line.empty() || line.front() == '#' || blank == std::string_view::npos) continue;
    // Keys match in any case, and a later line with the same key replaces an earlier one.
    if (UpperStr(line.substr(0, blank)) == UpperStr(key)) value = std::string(Trimmed(line.substr(blank)));
  }
  return value;
}

ClamdHosts LocalClamd(const std::optional<std::string>& clamdConfig) {
  std::optional<std::string> socket;
  std::optional<std::string> port;
  if (clamdConfig) {
    socket = ConfigValue(*clamdConfig, "LocalSocket");
    port = ConfigValue(*clamdConfig, "TCPSocket");
  }
  if (socket && !socket->empty()) return ClamdHosts{{host::ClamdEndpoint{*socket, "", ""}}, ""};
  // A TCPSocket value that is no valid port is passed over, and the default socket path is used.
  if (port && IsPort(*port)) return ClamdHosts{{host::ClamdEndpoint{"", std::string(kLoopback), *port}}, ""};
  return ClamdHosts{{host::ClamdEndpoint{std::string(kDebianClamdSocket), "", ""}}, ""};
}

std::string_view AfterPrefix(std::string_view virusScanner) {
  // Drops as many characters as the prefix has without comparing them; the min keeps substr from
  // throwing on a shorter text.
  return Trimmed(virusScanner.substr(std::min(virusScanner.size(), kClamdPrefix.size())));
}

}  // namespace

bool IsClamdScanner(std::string_view virusScanner) {
  return UpperStr(virusScanner.substr(0, kClamdPrefix.size())) == UpperStr(kClamdPrefix);
}

bool IsPlainClamd(std::string_view virusScanner) {
  return IsClamdScanner(virusScanner) && AfterPrefix(virusScanner).empty();
}

ClamdHosts ClamdHostsOf(std::string_view virusScanner, const std::optional<std::string>& clamdConfig) {
  std::string_view rest = AfterPrefix(virusScanner);
  if (rest.empty()) return LocalClamd(clamdConfig);
  if (rest.front() == '/') return ClamdHosts{{host::ClamdEndpoint{std::string(rest), "", ""}}, ""};
  return HostListOf(rest);
}
