// Arbitrary files through every reader of the configuration: random images,
// and the default record with random mutations (hostile counts and lengths
// above all), from a fixed seed so that a failure can be repeated.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "config/config_defaults.h"
#include "tests/config/config_dir.h"
#include "tests/config/config_readers_exercise.h"

namespace {

using ConfigFuzz = ConfigDir;

constexpr int kRounds = 1000;

std::vector<std::uint8_t> RandomImage(std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> sizes(0, 2 * kConfigSize);
  std::vector<std::uint8_t> image(sizes(rng));
  for (auto& b : image) b = static_cast<std::uint8_t>(rng());
  return image;
}

std::vector<std::uint8_t> MutatedDefault(std::mt19937& rng) {
  ConfigRecord record = DefaultConfigRecord();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  std::vector<std::uint8_t> image(bytes, bytes + sizeof record);
  // Length bytes and counts are where a foreign file hurts: aim at them.
  std::vector<std::size_t> targets = {offsetof(ConfigRecord, RejectCount), offsetof(ConfigRecord, EngineCount)};
  for (std::size_t i = 0; i < kRejectSlots; ++i) targets.push_back(offsetof(ConfigRecord, RejectExt) + 4 * i);
  for (std::size_t i = 0; i < kEngineSlots; ++i) targets.push_back(offsetof(ConfigRecord, EngineExt) + 4 * i);
  int mutations = 1 + static_cast<int>(rng() % 12);
  for (int m = 0; m < mutations; ++m) {
    std::size_t at = rng() % 2 ? targets[rng() % targets.size()] : rng() % image.size();
    image[at] = static_cast<std::uint8_t>(rng() % 3 == 0 ? 255 : rng());
  }
  if (rng() % 4 == 0) image.resize(rng() % image.size());  // a short file
  return image;
}

TEST_F(ConfigFuzz, ArbitraryFilesThroughEveryReader) {
  std::mt19937 rng(20261222);
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::uint8_t> image = round % 2 ? RandomImage(rng) : MutatedDefault(rng);
    ExerciseConfigReaders(image.data(), image.size());
  }
}

TEST_F(ConfigFuzz, EdgeSizes) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2051}, kConfigSize - 1, kConfigSize,
                           kConfigSize + 1}) {
    std::vector<std::uint8_t> image(size, 0xff);
    ExerciseConfigReaders(image.data(), image.size());
  }
}

}  // namespace
