#include "platform/dos/dos_path.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos/dos_error.h"

namespace dos {

namespace {

std::string HostForm(std::string_view dosPath) {
  std::string_view rest = dosPath;
  if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
  std::string host(rest);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  return host;
}

}  // namespace

HostPath ResolveExisting(std::string_view dosPath) {
  HostPath result;
  result.path = HostForm(dosPath);
  if (access(result.path.c_str(), F_OK) != 0) result.error = ErrorFromErrno(errno);
  return result;
}

HostPath ResolveForCreate(std::string_view dosPath) {
  HostPath result;
  result.path = HostForm(dosPath);
  return result;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "C:\\";
  std::string dos = "C:";
  for (char* c = buffer; *c != 0; ++c) dos.push_back(*c == '/' ? '\\' : *c);
  return dos;
}

int ChangeDirectory(std::string_view dosPath) {
  if (dosPath.empty()) return kOk;
  HostPath target = ResolveExisting(dosPath);
  if (target.error != 0) return kPathNotFound;
  return chdir(target.path.c_str()) == 0 ? kOk : kPathNotFound;
}

}  // namespace dos
