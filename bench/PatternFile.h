// The source the copy benchmarks read: 1 GiB of bytes that no two places of
// share a run, so nothing compresses them and no zero block is skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace benchpattern {

inline constexpr uint64_t kSize = 1ull << 30;

inline void WritePattern(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::vector<char> chunk(1 << 20);
    for (uint64_t done = 0; done < kSize; done += chunk.size()) {
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>((done + i) * 2654435761u >> 13);
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
}

} // namespace benchpattern
