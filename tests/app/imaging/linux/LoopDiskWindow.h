// A window test on loop disks of its own. The base owns the skip, so that
// no test half-starts without loop devices; the disks are attached once the
// window is up and detached on every exit.
#pragma once

#include "Command.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

template <class Window> class LoopDiskWindow : public Window {
  protected:
    void SetUp() final {
        if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        Window::SetUp();
        if (!this->HasFatalFailure() && !this->IsSkipped())
            SetUpDisks();
    }

    // What the test attaches, once the window is up.
    virtual void SetUpDisks() {}

    // The test's disk: `size` bytes under the sfdisk `layout` (empty for
    // none), in a file of that name in the test's folder.
    testsupport::LoopDisk& AttachDisk(uint64_t size, const std::string& layout,
                                      const std::string& fileName = "disk.img") {
        disk = std::make_unique<testsupport::LoopDisk>(m_dir / fileName, size, layout);
        return *disk;
    }

    testsupport::TempDir m_dir;
    std::unique_ptr<testsupport::LoopDisk> disk;
};
