// What the benchmarks that drive the main window share: a message service
// that answers Yes, a 1 GiB file of pattern bytes, and the median.
#pragma once

#include "MessageService.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace windowbench {

inline constexpr uint64_t kSize = 1ull << 30;

// Answers Yes to every question; windows are not waited for.
class YesToAll : public MessageService {
  public:
    void Information(QWidget*, const QString& text) override { lastText = text; }
    Answer Confirm(QWidget*, const QString&) override { return Answer::Yes; }
    Answer ConfirmInformation(QWidget*, const QString&) override { return Answer::Yes; }
    void Error(QWidget*, const QString& text) override { lastText = text; }
    Answer ConfirmBatch(QWidget*, const QString&) override { return Answer::Yes; }
    void ShowModal(QDialog*) override {}

    QString lastText;
};

// kSize bytes that no two places of share a run, so nothing compresses them.
inline void WritePattern(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::vector<char> chunk(1 << 20);
    for (uint64_t done = 0; done < kSize; done += chunk.size()) {
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>((done + i) * 2654435761u >> 13);
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace windowbench
