// The member names a ZIP's central directory holds. Unpackers such as unzip
// take names from there, while a listing may take them from the local
// headers in front of each member's data: a ZIP whose two sets differ says
// one thing to the listing and another to the unpacker.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// The names in central directory order (an Info-ZIP Unicode path, when an
// entry carries one, in place of its raw name). Nothing when no central
// directory can be found or read whole.
std::optional<std::vector<std::string>> ZipCentralNames(const std::string& hostPath);

}  // namespace host
