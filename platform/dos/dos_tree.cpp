#include "platform/dos/dos_tree.h"

namespace dos {

int EmptyDirectory(std::string_view) { return 0; }

}  // namespace dos
