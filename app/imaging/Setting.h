// The product's settings, beside the framework's.
#pragma once

#include "PellinSetting.h"

#include <cstdint>

class TSetting : public TPellinSetting {
  public:
    using TPellinSetting::TPellinSetting;

    QString GetDefaultOpenDirectory() const override;
    void SaveSetting() override;
    void LoadSetting() override;

    uint8_t ReplaceData = 0; // written in place of unreadable source data
    QString TempDir;
    int32_t BufSize = 512;
    bool VerifyAfterWriting = true; // every successful job is read back and compared
    uint32_t RescueRetries = 0;     // further reads of each bad sector at a rescue's end
    bool UsedAreasOnly = false;     // clones read only what known file systems use
};
