#include "platform/host/caller_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/host/signals_held.h"
#include "platform/host/write_all.h"

namespace host {
namespace {

using dos::kInvalidHandle;
constexpr std::string_view kDescriptorPrefix = "fd:";

struct DeviceName {
  std::string name;
  bool configured = false;  // named by the variable, not the default
};

DeviceName DeviceNameOfPort(int port) {
  const char* variable = port == 1 ? "MERVO_COM1" : "MERVO_COM2";
  const char* value = std::getenv(variable);
  if (value != nullptr && *value != '\0') return DeviceName{value, true};
  return DeviceName{port == 1 ? "/dev/ttyS0" : "/dev/ttyS1", false};
}

// A configured file that does not exist yet is made (the caller's output
// kept in a file); a missing device is an error, so that a default name, a
// typing error or an unplugged adapter never becomes a file under /dev.
bool MayCreate(const DeviceName& device) {
  return device.configured && !std::string_view(device.name).starts_with("/dev/");
}

int Refused(CallerDevice& device, int error) {
  device.reason = std::strerror(error);
  return dos::ErrorFromErrno(error);
}

int CreateOutputFile(const std::string& name, CallerDevice& device) {
  int fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return Refused(device, errno);
  device.fd = fd;
  return dos::kOk;
}

// "fd:N": a descriptor that must already be open for writing.
int UseInheritedDescriptor(std::string_view number, CallerDevice& device) {
  int fd = -1;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
  if (error != std::errc() || end != number.data() + number.size() || fd < 0) {
    device.reason = "\"" + std::string(number) + "\" is no descriptor number";
    return kInvalidHandle;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) {
    device.reason = "descriptor " + std::to_string(fd) + " is not open";
    return kInvalidHandle;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    device.reason = "descriptor " + std::to_string(fd) + " is open for reading only";
    return dos::kAccessDenied;
  }
  device.fd = fd;
  device.owned = false;
  return dos::kOk;
}

// Opening without O_NONBLOCK would wait for the modem's carrier on a serial
// line, and for ever for a FIFO that no one reads; so both are opened without
// waiting (a FIFO without a reader fails at once) and the flag is cleared
// again, so that writes wait for the line as the BBS left it.
int OpenDeviceFile(const DeviceName& device, CallerDevice& opened) {
  const std::string& name = device.name;
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) {
    if (errno == ENOENT && MayCreate(device)) return CreateOutputFile(name, opened);
    return Refused(opened, errno);
  }
  if (S_ISDIR(info.st_mode)) {
    opened.reason = std::strerror(EISDIR);
    return dos::kAccessDenied;
  }
  bool waits = S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode);
  int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC;
  if (waits) flags |= O_NONBLOCK;
  int fd = open(name.c_str(), flags);
  if (fd < 0) {
    opened.noReader = S_ISFIFO(info.st_mode) && errno == ENXIO;
    return Refused(opened, errno);
  }
  if (waits) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  opened.fd = fd;
  return dos::kOk;
}

}  // namespace

std::string CallerDeviceName(int port) { return DeviceNameOfPort(port).name; }

int OpenCallerDevice(int port, CallerDevice& device) {
  device = CallerDevice{};
  if (port != 1 && port != 2) return dos::kFileNotFound;
  DeviceName name = DeviceNameOfPort(port);
  device.hostName = name.name;
  std::string_view text = name.name;
  int code = text.starts_with(kDescriptorPrefix)
                 ? UseInheritedDescriptor(text.substr(kDescriptorPrefix.size()), device)
                 : OpenDeviceFile(name, device);
  if (code == dos::kOk) device.raisesSigpipe = RaisesSigpipe(device.fd);
  return code;
}

namespace {

int WriteGuarded(const CallerDevice& device, std::string_view bytes) {
  if (!device.raisesSigpipe) return WriteAll(device.fd, bytes);
  SigpipeGuard guard;
  int err = WriteAll(device.fd, bytes);
  if (err == EPIPE) guard.ConsumePending();
  return err;
}

}  // namespace

int WriteCallerDevice(CallerDevice& device, std::string_view bytes) {
  if (device.fd < 0) return kInvalidHandle;
  int err = WriteGuarded(device, bytes);
  device.gone = err == EIO || err == EPIPE || err == ECONNRESET;
  return dos::ErrorFromErrno(err);
}

int CloseCallerDevice(CallerDevice& device) {
  int fd = device.fd;
  bool owned = device.owned;
  device = CallerDevice{};
  if (fd < 0 || !owned) return dos::kOk;
  return close(fd) == 0 || errno == EINTR ? dos::kOk : dos::ErrorFromErrno(errno);
}

}  // namespace host
