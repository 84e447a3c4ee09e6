// Which uploads the reject list deletes. An entry matches the extension of
// the upload's DOS name, and also the extension that the caller's own system
// sees in the host name: that system drops trailing dots and blanks
// ("GAME.BAT." runs as GAME.BAT) and takes a name that is only an extension
// (".BAT") as a file of that type, while their DOS aliases have none.
#pragma once

#include <string>
#include <string_view>

// The extension of a host name as the caller's system sees it: after its
// last dot once trailing dots and blanks are gone, upper-cased; empty when
// there is none.
std::string CallerExtensionOf(std::string_view hostName);

// True when the reject entry matches: equal to the DOS extension (an empty
// entry matches no extension), or not empty and equal to the caller's one.
bool RejectEntryMatches(std::string_view entry, std::string_view dosExtension, std::string_view callerExtension);
