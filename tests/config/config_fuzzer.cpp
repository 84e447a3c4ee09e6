// Coverage-guided fuzzing of every configuration reader (clang's libFuzzer):
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DMERVO_LIBFUZZER=ON
//   cmake --build build-fuzz --target config_fuzzer && build-fuzz/tests/config_fuzzer -max_total_time=60
// The files go to a temporary directory made the current one.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/config/config_readers_exercise.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string dir = "/tmp/mervo_config_fuzzXXXXXX";
  if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) {
    std::perror("config_fuzzer: temporary directory");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ExerciseConfigReaders(data, size);
  return 0;
}
