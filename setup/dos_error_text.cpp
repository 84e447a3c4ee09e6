#include "setup/dos_error_text.h"

#include "platform/dos/dos_error.h"

// As a sentence for the prompt windows. Creating a directory under a name
// that is missing on the way is a missing path, whichever number says so.
std::string DosErrorText(int error) {
  std::string text = dos::DosErrorText(error == dos::kFileNotFound ? dos::kPathNotFound : error);
  if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text + ".";
}
