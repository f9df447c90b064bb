#include "RescueCopy.h"

#include "KestrumException.h"
#include "RescueFailure.h"
#include "ZeroRuns.h"
#include "classlib/StringTable.h"
#include "classlib/Utf16.h"

#include <algorithm>
#include <vector>

namespace vorlik {
namespace {

// How often the caller hears where the rescue stands, and how often the
// map file is brought up to date, while the rescue reads.
constexpr auto kStatusInterval = std::chrono::seconds(1);
constexpr auto kMapInterval = std::chrono::seconds(5);

std::u16string Describe(int osError, const std::u16string& path) {
    std::u16string text;
    CFileException::FromOsError(osError, path).GetErrorMessage(text);
    return text;
}

// A path in a comment line: a line break in a file name must not end it.
std::string CommentText(const std::u16string& path) {
    std::string text = ToUtf8(path);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, '?');
    return text;
}

uint32_t PhaseCode(Rescue::Phase phase) {
    switch (phase) {
    case Rescue::Phase::Copying:
        return VORLIK_RESCUE_COPYING;
    case Rescue::Phase::Trimming:
        return VORLIK_RESCUE_TRIMMING;
    case Rescue::Phase::Scraping:
        return VORLIK_RESCUE_SCRAPING;
    case Rescue::Phase::Retrying:
        return VORLIK_RESCUE_RETRYING;
    case Rescue::Phase::Finished:
        break;
    }
    return VORLIK_RESCUE_FINISHED;
}

// The end of the last area the map says was read well.
uint64_t FinishedEnd(const RescueMap& map) {
    uint64_t end = 0;
    for (const MapBlock& b : map.Blocks()) {
        if (b.status == block::kFinished)
            end = b.End();
    }
    return end;
}

} // namespace

RescueCopy::RescueCopy(const CCommunicator& channel, CFileEx& source, CFile& image,
                       uint8_t replaceData, Setup setup)
    : m_channel(channel), m_source(source), m_image(image), m_replaceData(replaceData),
      m_setup(std::move(setup)) {}

bool RescueCopy::LoadMap(uint64_t sourceSize, const std::u16string& image) {
    m_map = RescueMap(sourceSize);
    if (m_setup.mapPath.empty())
        return false;
    const std::u16string map = os::FullPath(m_setup.mapPath);
    for (const std::u16string& other : {os::FullPath(image), m_source.GetFilePath()}) {
        if (map == other)
            throw CRescueFailure::InPlaceOf(m_setup.mapPath, other);
    }
    if (os::KindOfPath(m_setup.mapPath) == os::PathKind::Other)
        throw CRescueFailure::NotAFile(m_setup.mapPath);
    if (!m_setup.resume)
        return false;
    std::string text;
    int osError = 0;
    if (!os::ReadWholeFile(m_setup.mapPath, text, osError)) {
        if (os::IsFileMissingError(osError))
            return false;
        throw CRescueFailure::Unreadable(m_setup.mapPath, Describe(osError, m_setup.mapPath));
    }
    RescueMap loaded;
    std::string why;
    if (!RescueMap::Parse(text, loaded, why))
        throw CRescueFailure::Unreadable(m_setup.mapPath, FromUtf8(why));
    if (loaded.Size() != sourceSize) {
        throw CRescueFailure::OtherSource(m_setup.mapPath, loaded.Size(), m_source.GetFilePath(),
                                          sourceSize);
    }
    m_map = std::move(loaded);
    m_continuing = true;
    return true;
}

void RescueCopy::PrepareImage() {
    m_imageEnd = m_image.GetBaseLength();
    if (m_imageEnd < FinishedEnd(m_map)) {
        throw CRescueFailure::ImageNotContinuable(m_image.GetFilePath(), m_setup.mapPath,
                                                  LoadEngineString(kTextImageShorterThanMap));
    }
    // Bad areas another tool left as it found them get the replace byte.
    for (const MapBlock& b : m_map.Blocks()) {
        if (b.status == block::kBad)
            Fill(b.pos, b.size);
    }
}

void RescueCopy::Start(unsigned char* buffer, size_t transferSize) {
    m_progressSent = m_statusSent = m_mapSaved = Clock::now();
    m_rescue = std::make_unique<Rescue>(m_map, *this, buffer, transferSize,
                                        m_source.GetSectorSize(), m_setup.retries);
    SendStatus();
    // A map that cannot be written is found before anything is read.
    if (!m_setup.mapPath.empty())
        SaveMap();
}

void RescueCopy::Copied(uint64_t end) {
    if (end > m_plainEnd) {
        m_map.Mark(m_plainEnd, end - m_plainEnd, block::kFinished);
        m_map.currentPos = end;
        m_plainEnd = end;
    }
    SendStatusAndSaveMapInTime(false);
}

void RescueCopy::PlainPassDone() {
    m_rescue->PlainPassDone();
    m_finished = true;
}

void RescueCopy::TakeOver(uint64_t imageLength, uint64_t failureAt, bool badSector) {
    m_imageEnd = imageLength;
    // Nothing was written past the plain pass: zeros read there may stay holes.
    m_leaveHoles = os::KeepsHoles(m_image.GetHandle());
    // A sector that failed read alone is bad: reading it again would only
    // cost another failing read.
    const uint32_t sector = m_source.GetSectorSize();
    if (badSector && failureAt < m_map.Size()) {
        const uint64_t size =
            std::min<uint64_t>(sector - failureAt % sector, m_map.Size() - failureAt);
        m_map.Mark(failureAt, size, block::kBad);
        Fill(failureAt, size);
    }
}

void RescueCopy::Run() {
    m_rescuing = true;
    // Read in pieces past the cache from the start: the source has failed
    // already, or an earlier run finished areas that read-ahead must not touch.
    m_rescue->SetContinuing(true);
    m_rescue->Run();
    // An image that another tool left short, or whose end was never
    // written, gets the source's whole length.
    if (m_imageEnd < m_map.Size()) {
        int osError = 0;
        if (!os::SetLength(m_image.GetHandle(), m_map.Size(), osError))
            throw CFileException::FromOsError(osError, m_image.GetFilePath());
        m_imageEnd = m_map.Size();
    }
    m_finished = true;
    SendProgress();
}

void RescueCopy::KeepOrRemoveMap(bool jobFailed) {
    if (m_setup.mapPath.empty())
        return;
    int osError = 0;
    if (m_finished && !jobFailed && m_map.BytesWith(block::kBad) == 0) {
        if (!os::RemoveFile(m_setup.mapPath, osError))
            throw CRescueFailure::NotWritten(m_setup.mapPath, Describe(osError, m_setup.mapPath));
        return;
    }
    if (!os::ReplaceFileContent(m_setup.mapPath, m_map.Format(MapComments()), osError))
        throw CRescueFailure::NotWritten(m_setup.mapPath, Describe(osError, m_setup.mapPath));
}

void RescueCopy::SendLastStatus() {
    if (m_rescue)
        SendStatus();
}

uint64_t RescueCopy::BytesDone() const {
    return m_map.BytesWith(block::kFinished) + m_map.BytesWith(block::kBad);
}

uint64_t RescueCopy::BadSectors() const {
    return m_rescue ? m_rescue->BadSectors() : 0;
}

size_t RescueCopy::Read(unsigned char* buffer, size_t count, uint64_t pos, bool uncached,
                        bool& failed) {
    size_t got = 0;
    failed = !m_source.ReadSpan(buffer, count, pos, uncached, got);
    return failed ? 0 : got;
}

void RescueCopy::Write(const unsigned char* data, size_t count, uint64_t pos, bool refill) {
    if (m_leaveHoles && !refill) {
        ForEachZeroRun(data, count, pos, [&](size_t begin, size_t length, bool zero) {
            if (!zero)
                WriteRun(data + begin, length, pos + begin);
        });
    } else {
        WriteRun(data, count, pos);
    }
    if (m_setup.sendWrittenData) {
        const VorlikWrittenData written{data, pos, count};
        m_channel.Send(JOBMSG_WRITTEN_DATA, &written);
    }
}

void RescueCopy::WriteRun(const unsigned char* data, size_t count, uint64_t pos) {
    m_image.SetWritePosition(pos);
    m_image.Write(data, count);
    m_imageEnd = std::max(m_imageEnd, pos + count);
}

void RescueCopy::Fill(uint64_t pos, uint64_t size) {
    const std::vector<unsigned char> filler(
        static_cast<size_t>(std::min<uint64_t>(size, 64 * 1024)), m_replaceData);
    for (uint64_t done = 0; done < size;) {
        const auto n = static_cast<size_t>(std::min<uint64_t>(size - done, filler.size()));
        WriteRun(filler.data(), n, pos + done);
        done += n;
    }
}

void RescueCopy::StopIfAsked() {
    if (m_channel.Send(JOBMSG_QUERY_ABORT, nullptr) != 0)
        throw CKestrumException();
}

void RescueCopy::ProbePresence() {
    m_source.ProbePresence();
}

void RescueCopy::Tick(bool phaseChanged) {
    const Clock::time_point now = Clock::now();
    const uint64_t size = m_map.Size();
    const auto percent =
        static_cast<uint8_t>(size == 0 ? 100
                                       : static_cast<long double>(BytesDone()) * 100.0L /
                                             static_cast<long double>(size));
    // The progress keeps moving inside a slow bad area: once a second at
    // least, as well as at every new percent.
    if (percent != m_percentSent || now - m_progressSent >= kStatusInterval)
        SendProgress();
    SendStatusAndSaveMapInTime(phaseChanged);
}

void RescueCopy::SendStatusAndSaveMapInTime(bool phaseChanged) {
    const Clock::time_point now = Clock::now();
    // The end's status is the last one, sent once the map is kept or removed.
    const bool ended = m_rescue->CurrentPhase() == Rescue::Phase::Finished;
    if (!ended && (phaseChanged || now - m_statusSent >= kStatusInterval))
        SendStatus();
    if (!m_setup.mapPath.empty() && now - m_mapSaved >= kMapInterval)
        SaveMap();
}

void RescueCopy::SendProgress() {
    const uint64_t size = m_map.Size();
    const uint64_t done = BytesDone();
    m_percentSent =
        static_cast<uint8_t>(size == 0 || done >= size ? 100
                                                       : static_cast<long double>(done) * 100.0L /
                                                             static_cast<long double>(size));
    m_channel.Send(JOBMSG_PROGRESS, &m_percentSent);
    m_channel.Send(JOBMSG_BYTES_DONE, &done);
    m_bytesDoneSent = done;
    m_progressSent = Clock::now();
}

void RescueCopy::SendStatus() {
    m_statusSent = Clock::now();
    if (!m_setup.sendStatus || !m_rescue)
        return;
    const std::vector<MapBlock> blocks = m_map.Blocks();
    std::vector<VorlikRescueBlock> sent;
    sent.reserve(blocks.size());
    for (const MapBlock& b : blocks)
        sent.push_back(
            {b.pos, b.size, static_cast<uint32_t>(static_cast<unsigned char>(b.status))});
    const auto left = m_rescue->EstimateLeft().count();
    VorlikRescueStatus status{};
    status.phase = PhaseCode(m_rescue->CurrentPhase());
    status.pass = static_cast<uint32_t>(m_rescue->CurrentPass());
    status.position = m_rescue->Position();
    status.size = m_map.Size();
    status.rescued = m_map.BytesWith(block::kFinished);
    status.nonTried = m_map.BytesWith(block::kNonTried);
    status.nonTrimmed = m_map.BytesWith(block::kNonTrimmed);
    status.nonScraped = m_map.BytesWith(block::kNonScraped);
    status.badBytes = m_map.BytesWith(block::kBad);
    status.badAreas = m_map.BlocksWith(block::kBad);
    status.msSinceGoodRead = static_cast<uint64_t>(m_rescue->SinceGoodRead().count());
    status.msLeft = left < 0 ? UINT64_MAX : static_cast<uint64_t>(left);
    status.blocks = sent.data();
    status.blockCount = sent.size();
    m_channel.Send(JOBMSG_RESCUE_STATUS, &status);
}

// What the map says must already be in the image on the medium, so that a
// crash never leaves a map that claims more than the image holds.
void RescueCopy::SaveMap() {
    m_image.Flush();
    int osError = 0;
    if (!os::ReplaceFileContent(m_setup.mapPath, m_map.Format(MapComments()), osError))
        throw CRescueFailure::NotWritten(m_setup.mapPath, Describe(osError, m_setup.mapPath));
    m_mapSaved = Clock::now();
}

std::string RescueCopy::MapComments() const {
    return "# Rescue map, written by the Vorlik imaging engine\n# Source: " +
           CommentText(m_source.GetFilePath()) +
           "\n# Image: " + CommentText(m_image.GetFilePath()) + "\n";
}

} // namespace vorlik
