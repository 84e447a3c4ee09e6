#include "platform/dos/dos_move.h"

namespace dos {

bool IsTempFileName(std::string_view hostName) { return hostName.starts_with(kTempNamePrefix); }
int CreateTempFileIn(std::string_view, DosFile&, std::string&) { return 5; }
int PlaceTempFile(const std::string&, std::string_view, const std::string&) { return 5; }
void DiscardTempFile(const std::string&) {}

}  // namespace dos
