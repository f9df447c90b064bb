// The working state and steps of one copy job.
#pragma once

#include "CacheWindow.h"
#include "Communicator.h"
#include "FileEx.h"
#include "ImageCoding.h"
#include "ImageSink.h"
#include "ImageSource.h"
#include "Options.h"
#include "RescueCopy.h"
#include "classlib/File.h"
#include "platform/Storage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorlik {

class CopyRun {
  public:
    CopyRun(const CCommunicator& channel, const COptions& options, unsigned char* buffer,
            size_t bufferSize);

    // Runs the job from opening the source to its end messages. A null
    // buffer (its allocation failed) is reported as a general error.
    int32_t Run(const std::u16string& source, const std::u16string& destination);

  private:
    void TakeAsks(int32_t answer);
    bool OpenSource(const std::u16string& source);
    bool CodingAvailable(const std::u16string& source, const std::u16string& destination);
    bool PrepareRescue(const std::u16string& destination);
    RescueCopy::Setup AskRescueSetup() const;
    bool OpenDestination(const std::u16string& destination);
    bool OpenToContinue(const std::u16string& destination);
    bool ContinuesRescue();
    void CopyOrRescue();
    void RunRescue();
    void EndRescue();
    bool PrepareTarget(const std::u16string& destination);
    void MeasureSource();
    void ReportSourceSize();
    void SkipUnusedAreas();
    void SendVolumeMap(const os::VolumeUse& volume);
    void AttachImageEnds();
    uint64_t PledgedSize() const;
    void CopyLoop();
    void WriteTransfer(size_t count);
    // Wraps a step that writes or flushes the destination, so that a failure
    // records how far the destination got before it is reported.
    template <typename Step> void Writing(Step step, bool afterWriteback);
    void ReportWriteFailure();
    void SendWrittenData(uint64_t offset, size_t size);
    bool StopRequested() const;
    void ReportProgress();
    void CleanUp();
    template <typename Step> void Guarded(Step step);
    void ReportFailure(const std::u16string& text);
    int32_t Finish();

    const CCommunicator& m_channel;
    const COptions& m_options;
    unsigned char* m_buffer;
    size_t m_bufferSize;

    CFileException m_failure;
    CFileEx m_source;
    CFile m_destination;
    CacheWindow m_cacheWindow;
    os::LockedVolumes m_lockedVolumes;
    os::Handle m_targetLock = os::kInvalidHandle;
    bool m_isPhysical = false;
    bool m_isVolume = false;
    bool m_targetLocked = false;
    ImageCoding m_coding;
    // What the loop reads and where it writes: raw, or through a codec.
    std::unique_ptr<ImageSource> m_imageSource;
    std::unique_ptr<ImageSink> m_imageSink;
    bool m_writesAsRead = true; // destination offsets are offsets in the copied data
    bool m_copied = false;      // the loop reached the end of the data
    bool m_stopped = false;
    bool m_failureReported = false;
    bool m_sendWrittenData = false; // the caller asked for the bytes it gets
    bool m_sendSourceSize = false;  // the caller asked for the source's logical size
    bool m_askRescue = false;       // the caller asked for the rescue messages
    bool m_usedOnly = false;        // the caller asked to read only the used areas
    // A raw copy of a disk, volume or file into an image file reads good
    // areas first and keeps a map of what it read.
    std::unique_ptr<RescueCopy> m_rescue;
    bool m_continuing = false; // the rescue goes on from a map
    uint64_t m_bytesWritten = 0;
    uint64_t m_bytesDoneSent = 0;
    // Where writing failed: immediately, or in writeback after the offset.
    bool m_writeFailed = false;
    bool m_writebackFailed = false;
    uint64_t m_writeFailedAt = 0;
    uint64_t m_badSectors = 0;
    uint64_t m_sourceSize = 0;
    uint64_t m_step = 0;
    uint64_t m_lastReported = 0;
};

} // namespace vorlik
