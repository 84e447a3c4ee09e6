#include "shared/strings.h"

#include "shared/ascii.h"

std::string UpperStr(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}
