// Runs the engine's rescue of a disk as the front ends ask for it: a
// rescue, with its map beside the image, stopped only at a deadline. Notes
// where the time went, phase by phase, with the failing reads the disk
// counted in each, so that a slow run shows which phase cost it.
#pragma once

#include "FaultyFile.h"

#include <chrono>
#include <filesystem>
#include <string>

struct EngineRescue {
    bool succeeded = false; // the job returned 1 and sent no failure text
    std::string failure;    // the engine's failure text, if any
    std::string phases;     // "start 0.012 s, copying 1 1.234 s (12 failing reads), ..."
};

EngineRescue RescueWithEngine(const std::string& device, const std::filesystem::path& image,
                              const std::filesystem::path& map,
                              std::chrono::steady_clock::time_point deadline,
                              const testsupport::FaultyFile& backing);
