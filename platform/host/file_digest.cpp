/*
 * Hashes a file in blocks and counts its size from the bytes read, so size and SHA-256 describe
 * the same data. An entry is looked at without following links first, and only a regular file is
 * opened. After a failed read the error is set, sha256 stays empty and size tells how far the
 * reading came.
 */
#include "platform/host/file_digest.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"
#include "platform/hex_text.h"

namespace host {
namespace {

constexpr std::size_t kDigestBlock = 64 * 1024;

int HashOpenFile(int fd, FileDigest& digest) {
  struct sha256_ctx context {};
  sha256_init(&context);
  static std::uint8_t block[kDigestBlock];
  // By offset: a descriptor the caller holds keeps its position.
  for (;;) {
    // digest.size is both the count and the next offset, so it must be 0 on entry. A file of
    // 100,000 bytes gives 65,536, then 34,464, then 0, which ends the loop.
    ssize_t got = pread(fd, block, sizeof block, static_cast<off_t>(digest.size));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return dos::ErrorFromErrno(errno);
    if (got == 0) break;
    sha256_update(&context, static_cast<std::size_t>(got), block);
    digest.size += static_cast<std::uint64_t>(got);
  }
  std::uint8_t sum[SHA256_DIGEST_SIZE];
  sha256_digest(&context, SHA256_DIGEST_SIZE, sum);
  digest.sha256 = HexOf(std::string_view(reinterpret_cast<const char*>(sum), SHA256_DIGEST_SIZE));
  return dos::kOk;
}

}  // namespace

FileDigest DigestOfEntry(const dos::HeldDir& dir, const std::string& hostName) {
  FileDigest digest;
  struct stat info {};
  if (fstatat(dir.fd, hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    digest.error = dos::ErrorFromErrno(errno);
    return digest;
  }
  digest.size = static_cast<std::uint64_t>(info.st_size);
  // No error here: the caller tells this case by regular being false.
  if (!S_ISREG(info.st_mode)) return digest;
  int fd = openat(dir.fd, hostName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    digest.error = dos::ErrorFromErrno(errno);
    return digest;
  }
  digest.regular = true;
  // Drops the lstat size, which HashOpenFile would otherwise take as its starting offset.
  digest.size = 0;
  digest.error = HashOpenFile(fd, digest);
  close(fd);
  return digest;
}

FileDigest DigestOfOpenFile(int fd) {
  FileDigest digest;
  digest.regular = true;
  digest.error = HashOpenFile(fd, digest);
  return digest;
}

}  // namespace host
