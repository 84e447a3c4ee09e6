// DOS wildcard matching on 8.3 names: name and extension are matched as
// separate fields of 8 and 3 characters; '?' matches any character or none
// at the end of a field, '*' matches the rest of its field. So "*.*"
// matches every name, "*" only names without an extension, "A?.TXT" both
// A.TXT and AB.TXT. Letters match without regard to case.
#pragma once

#include <string_view>

namespace dos {

bool MatchesDosPattern(std::string_view pattern, std::string_view dosName);

}  // namespace dos
