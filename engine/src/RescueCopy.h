// A copy job's rescue: the passes of Rescue run over the job's source and
// its image file, with the map kept in a file beside the image, the caller
// told where the rescue stands, and the image written at the places read.
#pragma once

#include "Communicator.h"
#include "FileEx.h"
#include "Rescue.h"
#include "RescueMap.h"
#include "classlib/File.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace vorlik {

class RescueCopy final : public RescueIo {
  public:
    struct Setup {
        std::u16string mapPath; // empty: the map lives in memory only
        uint32_t retries = 0;
        bool resume = false;
        bool sendStatus = false;      // the caller asked for the status messages
        bool sendWrittenData = false; // the caller asked for the bytes written
    };

    // The rescue reads past the system's cache and does not wait for the
    // image's pages to reach the medium while the source still has data to
    // give: reading comes first. The job's flush at the end makes them safe.
    RescueCopy(const CCommunicator& channel, CFileEx& source, CFile& image, uint8_t replaceData,
               Setup setup);

    // Before the image is opened: reads the map when the rescue goes on
    // from it. Raises CRescueFailure for a map that would replace the image,
    // the source or anything but a file, cannot be read or is of another
    // source. True when continuing.
    bool LoadMap(uint64_t sourceSize, const std::u16string& image);
    // After a continued image is opened: it must hold what its map says it
    // holds; bad areas get the replace byte.
    void PrepareImage();
    // Before the first read.
    void Start(unsigned char* buffer, size_t transferSize);
    // The plain first pass, while the source reads well: the image holds
    // the source's bytes up to `end`.
    void Copied(uint64_t end);
    // The plain pass read the whole source.
    void PlainPassDone();
    // The plain pass met a failing read: the image holds the source's bytes
    // before it and is `imageLength` long; `badSector` is the sector at
    // `failureAt` when that sector alone failed. The passes take over.
    void TakeOver(uint64_t imageLength, uint64_t failureAt, bool badSector);
    // Runs the passes that are left; raises a stop, a failure of the source
    // or of the image.
    void Run();
    // True once the passes took over or went on from a map: the image is
    // then written out of order.
    bool Rescuing() const { return m_rescuing; }
    // Where the image's written bytes end.
    uint64_t ImageEnd() const { return m_imageEnd; }
    // After the job, the image flushed: a rescue that finished with no bad
    // sector leaves no map behind; any other keeps its map for a later run.
    // Raises CRescueFailure when the map cannot be written or removed.
    void KeepOrRemoveMap(bool jobFailed);
    // Sends the last status.
    void SendLastStatus();

    bool Finished() const { return m_finished; }
    const std::u16string& MapPath() const { return m_setup.mapPath; }
    // Bytes the image holds of the source: read well, or filled.
    uint64_t BytesDone() const;
    uint64_t BadSectors() const;
    uint64_t BytesDoneSent() const { return m_bytesDoneSent; }

    // RescueIo
    size_t Read(unsigned char* buffer, size_t count, uint64_t pos, bool uncached,
                bool& failed) override;
    void Write(const unsigned char* data, size_t count, uint64_t pos, bool refill) override;
    void Fill(uint64_t pos, uint64_t size) override;
    void StopIfAsked() override;
    void ProbePresence() override;
    void Tick(bool phaseChanged) override;

  private:
    using Clock = std::chrono::steady_clock;

    void WriteRun(const unsigned char* data, size_t count, uint64_t pos);
    void SendProgress();
    void SendStatus();
    // Status and map, each when its time has come.
    void SendStatusAndSaveMapInTime(bool phaseChanged);
    void SaveMap();
    std::string MapComments() const;

    const CCommunicator& m_channel;
    CFileEx& m_source;
    CFile& m_image;
    uint8_t m_replaceData;
    Setup m_setup;
    RescueMap m_map;
    std::unique_ptr<Rescue> m_rescue;
    bool m_continuing = false;
    bool m_rescuing = false;
    uint64_t m_plainEnd = 0;
    uint64_t m_imageEnd = 0;
    bool m_leaveHoles = false; // zeros need not be written where nothing was
    bool m_finished = false;
    uint64_t m_bytesDoneSent = 0;
    uint8_t m_percentSent = 0;
    Clock::time_point m_progressSent;
    Clock::time_point m_statusSent;
    Clock::time_point m_mapSaved;
};

} // namespace vorlik
