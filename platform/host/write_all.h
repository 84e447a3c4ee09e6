// Writing a whole buffer to a descriptor.
#pragma once

#include <string_view>

namespace host {

// Writes every byte, going on after partial and interrupted writes and
// waiting while a non-blocking descriptor is full. Returns 0 or the errno.
int WriteAll(int fd, std::string_view bytes);

}  // namespace host
