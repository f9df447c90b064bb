// What the benchmarks that drive the main window share: a message service
// that answers Yes, a 1 GiB file of pattern bytes, the command line and its
// failures, and the median.
#pragma once

#include "Command.h"
#include "MessageService.h"
#include "PatternFile.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace windowbench {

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

inline constexpr uint64_t kSize = benchpattern::kSize;
using benchpattern::WritePattern;

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// Window benchmarks run offscreen unless told otherwise; call before the
// application object is made.
inline void UseOffscreenUnlessSet() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// `[folder] [rounds]` from the command line (default: the system's temporary
// folder, 5 rounds); ends the benchmark when no loop disk can be made.
struct LoopBenchSetup {
    std::filesystem::path folder;
    int rounds = 5;
};

inline LoopBenchSetup ReadLoopBenchSetup(const std::string& name) {
    const QStringList args = QCoreApplication::arguments();
    LoopBenchSetup setup;
    setup.folder = args.size() > 1 ? std::filesystem::path(args[1].toStdString())
                                   : std::filesystem::temp_directory_path();
    setup.rounds = args.size() > 2 ? std::max(1, args[2].toInt()) : 5;
    if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
        Fail(name + " needs a loop disk: " + why);
    return setup;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace windowbench
