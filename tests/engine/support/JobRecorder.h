// Runs engine jobs through the program's own entry and records every message
// the job sends, decoded while the parameter is still valid.
#pragma once

#include "vorlik/Vorlik.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct JobMessage {
    uintptr_t code = 0;
    uint64_t value = 0; // percent or byte/sector count
    std::string text;   // path or error text, ASCII-narrowed
};

class JobRecorder {
  public:
    // Answers the n-th stop question (counting from 1) with "stop"; 0 never.
    void StopAtQuery(size_t n) { m_stopAt = n; }
    // Answers every stop question with "stop" from the first on where the
    // condition holds.
    void StopWhen(std::function<bool()> condition) { m_stopWhen = std::move(condition); }

    // Answers the source message so that the job sends the bytes it writes;
    // they are kept in `written`, in the order they came.
    void AskForWrittenData() { m_askForWrittenData = true; }
    // Answers the source message so that the job sends the source's
    // logical size.
    void AskForSourceSize() { m_askForSourceSize = true; }

    // Answers the source message so that the job sends the rescue's
    // messages, and its setup message with this map file, retry count and
    // choice to continue from the map.
    void AskForRescue(const std::filesystem::path& map, uint32_t retries = 0, bool resume = true);
    // Answers the source message so that only the used areas are read, and
    // each partition's map is sent.
    void AskForUsedOnly() { m_askForUsedOnly = true; }

    int32_t Run(const std::u16string& source, const std::u16string& destination,
                const TOptionsStruct* options);
    int32_t Run(const std::filesystem::path& source, const std::filesystem::path& destination,
                const TOptionsStruct* options = nullptr);

    // Codes in order, without the stop questions.
    std::vector<uintptr_t> Codes() const;
    size_t Count(uintptr_t code) const;
    // The value or text of the last message with this code.
    uint64_t Value(uintptr_t code) const;
    std::string Text(uintptr_t code) const;
    // Every text sent with this code, in order.
    std::vector<std::string> Texts(uintptr_t code) const;
    // Percents of the progress reports sent from the copy loop.
    std::vector<uint64_t> LoopProgress() const;

    std::vector<JobMessage> messages;
    std::vector<uintptr_t> callbackContexts;
    // Every rescue status the job sent, blocks copied.
    struct RescueRecord {
        VorlikRescueStatus status{}; // blocks pointer cleared
        std::vector<VorlikRescueBlock> blocks;
    };
    std::vector<RescueRecord> rescueStatuses;
    size_t rescueSetups = 0;
    // Every partition's map the job sent, texts copied.
    struct VolumeRecord {
        VorlikVolumeMap map{}; // text pointers cleared
        std::string fileSystem;
        std::string detail;
    };
    std::vector<VolumeRecord> volumes;
    std::string written;
    bool writtenInOrder = true; // every piece came at the offset where the last ended

    static int32_t VORLIK_CALL Callback(uintptr_t code, uintptr_t param, uintptr_t context);

  private:
    int32_t SourceAnswer() const;
    size_t m_stopAt = 0;
    std::function<bool()> m_stopWhen;
    bool m_askForWrittenData = false;
    bool m_askForSourceSize = false;
    bool m_askForRescue = false;
    bool m_askForUsedOnly = false;
    std::u16string m_mapPath;
    uint32_t m_retries = 0;
    bool m_resume = true;
    bool m_stopping = false;
    size_t m_queries = 0;
};

std::string Narrow(const std::u16string& text);
std::u16string Wide(const std::filesystem::path& path);

} // namespace testsupport
