/*
 * Inflates the data only to let zlib test each member's check value and length; the output is
 * overwritten block by block and just counted. One z_stream serves all members and is reset
 * between them. Empty data counts as cut short.
 */
#include "platform/host/gzip_check.h"

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace host {

namespace {

constexpr std::uint64_t kChunk = 64 * 1024;
constexpr int kGzipOnly = 15 + 16;  // the largest window, with gzip's header and trailer

bool BeginsMember(const ArchiveBytes& bytes, std::uint64_t at) {
  std::optional<std::string> magic = bytes.Read(at, 3);
  return magic && *magic == std::string_view("\x1F\x8B\x08", 3);
}

// Pairs inflateInit2 with inflateEnd on every return path. Copying is barred because zlib's state
// points back to its own z_stream.
class Inflater {
 public:
  Inflater() : ready_(inflateInit2(&stream_, kGzipOnly) == Z_OK) {}
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  bool Ready() const { return ready_; }
  z_stream& Stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ready_;
};

}  // namespace

bool GzipDataIsWhole(const ArchiveBytes& bytes, std::uint64_t room) {
  Inflater inflater;
  if (!inflater.Ready()) return false;
  z_stream& stream = inflater.Stream();
  const std::uint64_t size = bytes.Size();
  std::uint64_t at = 0, out = 0;
  std::string input;
  std::vector<unsigned char> output(kChunk);
  for (;;) {
    if (stream.avail_in == 0) {
      if (at >= size) return false;  // a member cut short
      std::optional<std::string> chunk = bytes.Read(at, std::min(kChunk, size - at));
      if (!chunk) return false;
      // next_in points into this string, so it is replaced only once avail_in is 0.
      input = std::move(*chunk);
      at += input.size();
      stream.next_in = reinterpret_cast<Bytef*>(input.data());
      stream.avail_in = static_cast<uInt>(input.size());
    }
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    int result = inflate(&stream, Z_NO_FLUSH);
    out += output.size() - stream.avail_out;
    if (out > room) return true;
    if (result == Z_STREAM_END) {
      // The position behind the member's trailer: with 65,536 bytes read and 1,000 unused, 64,536.
      // The unused bytes stay in the stream through inflateReset.
      std::uint64_t next = at - stream.avail_in;
      if (next >= size || !BeginsMember(bytes, next)) return true;
      if (inflateReset(&stream) != Z_OK) return false;
    } else if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_in == 0)) {
      return false;  // a check value or length that does not match, or data that is no deflate
    }
  }
}

}  // namespace host
