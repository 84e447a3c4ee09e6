/*
 * Picks an engine by matching the configured extensions against those usual for the detected
 * format. An exact match with the upload's extension wins at once, even over an earlier engine;
 * otherwise the first usual one is returned, or nothing.
 */
#include "checker/engine_choice.h"

#include <algorithm>
#include <string>

#include "checker/archive_formats.h"
#include "shared/text.h"

std::optional<std::size_t> EngineForContent(const ConfigRecord& config, std::size_t testCount,
                                            host::ArchiveFormat format, std::string_view uploadExt) {
  std::span<const std::string_view> usual = UsualExtensions(format);
  auto isUsual = [&](std::string_view ext) { return std::find(usual.begin(), usual.end(), ext) != usual.end(); };
  std::size_t engines = std::min(EnginesInUse(config), testCount);
  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < engines; ++i) {
    std::string ext = TextOf(config.EngineExt[i]);
    if (!isUsual(ext)) continue;
    if (ext == uploadExt) return i;
    if (!first) first = i;
  }
  return first;
}
