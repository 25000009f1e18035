// libFuzzer entry: see fuzz/README.md.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::soundCacheFile(data, size);
    return 0;
}
