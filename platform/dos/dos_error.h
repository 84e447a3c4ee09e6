// DOS error numbers, the only failure currency above the host layer.
// Every operation of the file-system layer returns 0 or one of these.
#pragma once

#include <string>

namespace dos {

inline constexpr int kOk = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kFileExists = 80;       // a name taken in the meantime
inline constexpr int kShortRead = 100;
inline constexpr int kShortWrite = 101;      // disk full
inline constexpr int kCriticalBase = 150;    // + critical-error code
inline constexpr int kWriteProtected = kCriticalBase + 0x00;
inline constexpr int kDriveNotReady = kCriticalBase + 0x02;
inline constexpr int kGeneralFailure = kCriticalBase + 0x0C;  // 162

// Maps a host errno to its DOS number (the one table of the mapping). The
// errno is kept as the last host error, since several map to one number.
int ErrorFromErrno(int err);

// The system's own words for a failure just returned as `error`: the text of
// the last host error when it maps to `error` ("Permission denied"), else
// DosErrorText, for a number the layer gave of itself.
std::string HostReasonOf(int error);

// What a DOS error number means, in a few lower-case words ("access denied").
std::string DosErrorText(int error);

}  // namespace dos
