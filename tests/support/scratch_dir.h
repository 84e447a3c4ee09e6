// A fresh directory for one test, removed with everything in it when the
// object goes, even where the test took the rights away. It is made under
// TMPDIR (or /tmp), or under a given directory, such as a tmpfs at /dev/shm
// when a test needs a second file system; made() says whether that worked.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

inline std::string DefaultScratchParent() { return std::filesystem::temp_directory_path().string(); }

// The new directory's full path, or "" when it cannot be made.
inline std::string MakeScratchDirectory(const std::string& parent = DefaultScratchParent()) {
  std::string pattern = parent + "/mervo-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  std::error_code error;
  std::string path = std::filesystem::canonical(pattern, error).string();
  return error ? pattern : path;
}

// Gives every directory below back its owner's rights, then removes all.
inline void RemoveScratchDirectory(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return;
  std::error_code ignored;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path, ignored);
}

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& parent = DefaultScratchParent()) : path_(MakeScratchDirectory(parent)) {}
  ~ScratchDir() { RemoveScratchDirectory(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
