#include "CopyRun.h"

#include "DecodingSource.h"
#include "EncodingSink.h"
#include "ImageFailure.h"
#include "JobTexts.h"
#include "KestrumException.h"
#include "RawSink.h"
#include "RawSource.h"
#include "RescueFailure.h"
#include "classlib/Utf16.h"

#include <algorithm>
#include <new>

namespace vorlik {

CopyRun::CopyRun(const CCommunicator& channel, const COptions& options, unsigned char* buffer,
                 size_t bufferSize)
    : m_channel(channel), m_options(options), m_buffer(buffer), m_bufferSize(bufferSize) {}

int32_t CopyRun::Run(const std::u16string& source, const std::u16string& destination) {
    const uint8_t start = 0;
    m_channel.Send(JOBMSG_PROGRESS, &start);
    TakeAsks(m_channel.Send(JOBMSG_SOURCE, source.c_str()));
    if (!m_buffer) {
        ReportFailure(FormatFileError(CMemoryException(), kTextGeneralError));
        return Finish();
    }
    if (!OpenSource(source))
        return Finish();

    bool destinationOpened = true;
    Guarded([&] {
        MeasureSource();
        m_isPhysical = os::IsPhysicalDrivePath(destination);
        m_isVolume = !m_isPhysical && os::IsDevicePath(destination);
        destinationOpened = CodingAvailable(source, destination);
        if (destinationOpened) {
            ReportSourceSize();
            SkipUnusedAreas();
            destinationOpened = PrepareRescue(destination) && OpenDestination(destination) &&
                                (!m_continuing || ContinuesRescue());
        }
        if (destinationOpened && PrepareTarget(destination)) {
            m_cacheWindow.Attach(m_source, m_destination);
            if (m_rescue) {
                CopyOrRescue();
            } else {
                AttachImageEnds();
                CopyLoop();
            }
            m_copied = true;
        }
    });
    if (!destinationOpened) {
        m_source.Abort();
        m_destination.Abort();
        return Finish();
    }
    CleanUp();
    EndRescue();
    return Finish();
}

// The optional messages the caller asked for in its answer to the source
// message; any other answer asks for none.
void CopyRun::TakeAsks(int32_t answer) {
    const auto asks = static_cast<uint32_t>(answer);
    const bool tagged = (asks & 0xFFFF0000u) == VORLIK_ASK;
    m_sendWrittenData =
        asks == VORLIK_SEND_WRITTEN_DATA || (tagged && (asks & VORLIK_ASK_WRITTEN_DATA) != 0);
    m_sendSourceSize = tagged && (asks & VORLIK_ASK_SOURCE_SIZE) != 0;
    m_askRescue = tagged && (asks & VORLIK_ASK_RESCUE) != 0;
    m_usedOnly = tagged && (asks & VORLIK_ASK_USED_ONLY) != 0;
}

bool CopyRun::OpenSource(const std::u16string& source) {
    m_source.SetReplaceData(m_options.btReplaceData);
    m_source.SetStopQuestion([this] { return StopRequested(); });
    if (m_source.Open(source, os::OpenMode::ReadSource, &m_failure))
        return true;
    if (m_failure.m_cause == os::FileCause::SharingViolation) {
        ReportFailure(FormatText(LoadEngineString(kTextShareViolation),
                                 {FileNamePart(m_failure.m_strFileName)}));
    } else {
        ReportFailure(FormatFileError(m_failure, kTextCannotOpenSource));
    }
    return false;
}

void CopyRun::MeasureSource() {
    m_source.Seek(0, 0);
    m_sourceSize = m_source.GetLength();
    m_step = m_sourceSize / 100;
    m_lastReported = m_source.GetPosition();
}

// What a whole copy writes, so that no caller has to work it out: a
// compressed image's recorded decompressed size, otherwise the measure.
void CopyRun::ReportSourceSize() {
    if (!m_sendSourceSize)
        return;
    const uint64_t size = m_coding.way == ImageCoding::Way::Decompress
                              ? os::RecordedImageSize(m_source.GetHandle(), m_coding.format)
                              : m_sourceSize;
    m_channel.Send(JOBMSG_SOURCE_SIZE, &size);
}

// Only the areas the source's file systems use are read; what they leave
// unused reads as zeros, which a raw image keeps as holes. The caller hears
// of every partition before anything is written. A compressed image is
// decoded whole: its unused areas are not known before it is read.
void CopyRun::SkipUnusedAreas() {
    if (!m_usedOnly || m_coding.way == ImageCoding::Way::Decompress)
        return;
    const uint64_t length = m_source.GetDataEnd() ? m_source.GetDataEnd() : m_sourceSize;
    os::SourceUse use = os::MapSourceUse(m_source.GetHandle(), length);
    for (const os::VolumeUse& volume : use.volumes)
        SendVolumeMap(volume);
    m_source.SetSkippedAreas(SkippedAreas(std::move(use.unused)));
}

void CopyRun::SendVolumeMap(const os::VolumeUse& volume) {
    const VorlikVolumeMap map{volume.offset,
                              volume.size,
                              volume.size - volume.unusedBytes,
                              volume.unusedBytes,
                              volume.fileSystem.c_str(),
                              volume.detail.c_str(),
                              volume.whole,
                              volume.number};
    m_channel.Send(JOBMSG_VOLUME_MAP, &map);
}

// A compressed format this build cannot handle fails the job before the
// destination is opened: copying the bytes as they are would leave a raw
// image under a compressed name, or compressed bytes on a disk.
bool CopyRun::CodingAvailable(const std::u16string& source, const std::u16string& destination) {
    m_coding = CodingOf(source, destination);
    if (codec::FormatAvailable(m_coding.format))
        return true;
    const bool compress = m_coding.way == ImageCoding::Way::Compress;
    const CImageFailure failure =
        CImageFailure::Unavailable(compress ? destination : source, m_coding.format);
    ReportFailure(
        FormatFileError(failure, compress ? kTextCannotCreateDestination : kTextCannotOpenSource));
    return false;
}

// A raw source with a known length, copied into an image file, is
// rescued; a compressed image cannot be written out of order, and a disk
// or volume is written in one pass. A map that cannot be used refuses the
// job before the image is opened.
bool CopyRun::PrepareRescue(const std::u16string& destination) {
    const bool rawFile = m_coding.way == ImageCoding::Way::AsIs && !m_isPhysical && !m_isVolume;
    const bool seekable =
        os::IsBlockDevice(m_source.GetHandle()) || os::IsRegularFile(m_source.GetHandle());
    if (!rawFile || !seekable || m_source.GetDataEnd() == 0)
        return true;
    m_rescue = std::make_unique<RescueCopy>(m_channel, m_source, m_destination,
                                            m_options.btReplaceData, AskRescueSetup());
    try {
        m_continuing = m_rescue->LoadMap(m_source.GetDataEnd(), destination);
    } catch (const CException& failure) {
        ReportFailure(FormatFileError(failure, kTextCannotCreateDestination));
        return false;
    }
    return true;
}

RescueCopy::Setup CopyRun::AskRescueSetup() const {
    RescueCopy::Setup setup;
    setup.sendWrittenData = m_sendWrittenData;
    if (!m_askRescue)
        return setup;
    setup.sendStatus = true;
    VorlikRescueSetup asked{};
    m_channel.Send(JOBMSG_RESCUE_SETUP, &asked);
    if (asked.mapPath)
        setup.mapPath = asked.mapPath;
    setup.retries = asked.retries;
    setup.resume = asked.resume != 0;
    return setup;
}

// An image continued from its map is opened as it is; one that is not
// there cannot be continued.
bool CopyRun::OpenToContinue(const std::u16string& destination) {
    if (m_destination.Open(destination, os::OpenMode::ContinueImage, &m_failure))
        return true;
    if (m_failure.m_cause == os::FileCause::FileNotFound) {
        ReportFailure(FormatFileError(
            CRescueFailure::ImageNotContinuable(os::FullPath(destination), m_rescue->MapPath(),
                                                LoadEngineString(kTextImageMissing)),
            kTextCannotCreateDestination));
    } else {
        ReportFailure(FormatFileError(m_failure, kTextCannotCreateDestination));
    }
    return false;
}

bool CopyRun::ContinuesRescue() {
    try {
        m_rescue->PrepareImage();
        return true;
    } catch (const CException& failure) {
        ReportFailure(FormatFileError(failure, kTextCannotCreateDestination));
        return false;
    }
}

// A source that reads well is copied in one plain pass, as any copy is;
// the rescue's passes take over at its first failing read, or go on from
// the map of an earlier run.
void CopyRun::CopyOrRescue() {
    m_rescue->Start(m_buffer, m_bufferSize);
    if (m_continuing) {
        RunRescue();
        return;
    }
    m_source.SetStopAtFailure(true);
    // A disk is read without the system's read-ahead: its first failing
    // read would otherwise fail again for every page of a read-ahead group
    // before the rescue could take over, and on a dying disk each failing
    // read takes long and strains it further.
    if (os::IsBlockDevice(m_source.GetHandle()))
        os::ReadWithoutReadAhead(m_source.GetHandle());
    AttachImageEnds();
    CopyLoop();
    if (m_source.GetFailureAt() == UINT64_MAX) {
        m_rescue->PlainPassDone();
        return;
    }
    m_rescue->TakeOver(m_destination.GetWritePosition(), m_source.GetFailureAt(),
                       m_source.FailedSectorOnly());
    RunRescue();
}

void CopyRun::RunRescue() {
    m_writesAsRead = false;
    Writing([&] { m_rescue->Run(); }, false);
}

// After the image is flushed: the map is kept or removed, and the caller
// hears the rescue's last status. A map that cannot be kept is reported
// even after another failure, since a later run depends on it.
void CopyRun::EndRescue() {
    if (!m_rescue)
        return;
    try {
        m_rescue->KeepOrRemoveMap(m_failureReported || m_writeFailed);
    } catch (const CException& failure) {
        const std::u16string text = FormatFileError(failure, kTextGeneralError);
        if (m_failureReported)
            m_channel.Send(JOBMSG_LOG_TEXT, text.c_str());
        else
            ReportFailure(text);
    }
    m_rescue->SendLastStatus();
}

// A destination that is the source under another name, or a disk and one
// of its own volumes, is refused as the system refuses a file that is open
// as the source: nothing is opened for writing.
bool CopyRun::OpenDestination(const std::u16string& destination) {
    int sharingError = 0;
    if (os::OverlapsSource(m_source.GetHandle(), destination, sharingError)) {
        m_failure = CFileException::FromOsError(sharingError, destination);
        ReportFailure(FormatFileError(m_failure, kTextCannotCreateDestination));
        return false;
    }
    // A destination that takes nothing for a while (a FIFO whose reader
    // stopped reading) must not hold the job beyond a stop.
    m_destination.SetWaitHook([this] {
        if (StopRequested())
            throw CKestrumException();
    });
    if (m_continuing)
        return OpenToContinue(destination);
    const auto mode =
        m_isPhysical || m_isVolume ? os::OpenMode::WriteDevice : os::OpenMode::CreateForWrite;
    if (m_destination.Open(destination, mode, &m_failure)) {
        // A pipe or a character device takes its bytes in order only.
        if (m_rescue && !os::IsRegularFile(m_destination.GetHandle()))
            m_rescue.reset();
        return true;
    }
    ReportFailure(FormatFileError(m_failure, kTextCannotCreateDestination));
    return false;
}

// Takes the destination, and for a disk every volume on it, away from the
// rest of the system. A refused lock ends the job without a text.
bool CopyRun::PrepareTarget(const std::u16string& destination) {
    if (!m_isPhysical && !m_isVolume)
        return true;
    m_targetLocked = os::LockVolume(m_destination.GetHandle(), destination, m_targetLock);
    if (!m_targetLocked || m_isVolume)
        return m_targetLocked;
    return os::LockDiskVolumes(m_lockedVolumes, os::GetDiskNumber(destination));
}

void CopyRun::AttachImageEnds() {
    using Way = ImageCoding::Way;
    if (m_coding.way == Way::Decompress) {
        m_imageSource = std::make_unique<DecodingSource>(m_source, m_cacheWindow,
                                                         codec::Decoder::For(m_coding.format));
    } else {
        m_imageSource = std::make_unique<RawSource>(m_source, m_cacheWindow);
    }
    if (m_coding.way == Way::Compress) {
        m_writesAsRead = false;
        m_imageSink = std::make_unique<EncodingSink>(
            m_destination, m_cacheWindow, codec::Encoder::For(m_coding.format, PledgedSize()));
        return;
    }
    // Zero blocks: zeroed by the device, left as holes in a file that keeps
    // them, or written.
    const auto zeroMode = m_isPhysical || m_isVolume ? RawSink::ZeroMode::ZeroOut
                          : os::KeepsHoles(m_destination.GetHandle())
                              ? RawSink::ZeroMode::LeaveHoles
                              : RawSink::ZeroMode::Write;
    m_imageSink = std::make_unique<RawSink>(m_destination, m_cacheWindow, zeroMode);
}

// A whole disk's length is exact, so the image can record it; a volume's
// measure may be its file system's total, shorter than what is read.
uint64_t CopyRun::PledgedSize() const {
    return m_source.IsPhysicalDrive() ? m_sourceSize : 0;
}

void CopyRun::CopyLoop() {
    for (;;) {
        if (StopRequested())
            throw CKestrumException();
        const size_t n = m_imageSource->Read(m_buffer, m_bufferSize);
        if (n > 0)
            WriteTransfer(n);
        if (m_rescue)
            m_rescue->Copied(m_source.GetPosition());
        if (n < m_bufferSize) {
            m_imageSource->ConfirmEnd();
            return;
        }
        if (m_source.GetPosition() - m_lastReported >= m_step)
            ReportProgress();
    }
}

// Counts stop where the destination stopped taking bytes, or, when a
// writeback failed, where the bytes known to be on the medium end.
template <typename Step> void CopyRun::Writing(Step step, bool afterWriteback) {
    try {
        step();
    } catch (const CFileException&) {
        if (!m_writeFailed && !m_failureReported) {
            m_writeFailed = true;
            m_writebackFailed = afterWriteback;
            m_writeFailedAt =
                afterWriteback ? m_cacheWindow.OnTheMedium() : m_destination.GetWritePosition();
            if (m_writesAsRead)
                m_bytesWritten = m_writeFailedAt;
        }
        throw;
    }
}

void CopyRun::WriteTransfer(size_t count) {
    const uint64_t writtenAt = m_bytesWritten;
    Writing([&] { m_imageSink->Write(m_buffer, count); }, false);
    m_bytesWritten += count;
    Writing([&] { m_imageSink->Written(); }, true);
    SendWrittenData(writtenAt, count);
}

void CopyRun::SendWrittenData(uint64_t offset, size_t size) {
    if (!m_sendWrittenData)
        return;
    const VorlikWrittenData written{m_buffer, offset, size};
    m_channel.Send(JOBMSG_WRITTEN_DATA, &written);
}

bool CopyRun::StopRequested() const {
    return m_channel.Send(JOBMSG_QUERY_ABORT, nullptr) != 0;
}

void CopyRun::ReportProgress() {
    const uint64_t pos = m_source.GetPosition();
    uint8_t percent = 100;
    if (pos < m_sourceSize) {
        const long double ratio =
            static_cast<long double>(pos) * 100.0L / static_cast<long double>(m_sourceSize);
        percent = static_cast<uint8_t>(ratio);
    }
    m_channel.Send(JOBMSG_PROGRESS, &percent);
    m_lastReported = pos;
    m_channel.Send(JOBMSG_BYTES_DONE, &m_bytesWritten);
    m_bytesDoneSent = m_bytesWritten;
}

// Gives the locks back, lets the system re-read a written disk's layout and
// closes both ends; every step runs even when one before it failed.
void CopyRun::CleanUp() {
    // Only an image that took the whole source gets its stream's end; a
    // stopped or failed one must not decompress as if it were complete.
    if (m_copied && m_imageSink)
        Guarded([&] { Writing([&] { m_imageSink->Complete(); }, false); });
    // A codec's threads and memory go at once, before the target is released.
    Guarded([&] {
        m_imageSink.reset();
        m_imageSource.reset();
    });
    if (m_isPhysical) {
        Guarded([&] { os::ReleaseVolumes(m_lockedVolumes); });
        if (m_targetLocked)
            Guarded([&] { os::UnlockVolume(m_targetLock); });
    } else if (m_isVolume && m_targetLocked) {
        Guarded([&] { os::UnlockVolume(m_targetLock); });
    }
    // Holes left at the end of an image written out of order must not cut
    // it short: it ends where its furthest bytes end.
    if (m_rescue && m_rescue->Rescuing())
        m_destination.SetWritePosition(
            std::max(m_destination.GetWritePosition(), m_rescue->ImageEnd()));
    if (m_isPhysical && m_destination.IsOpen())
        Guarded([&] { os::UpdateDiskProperties(m_destination.GetHandle()); });
    Guarded([&] { Writing([&] { m_destination.EndAtWritePosition(); }, false); });
    // Whatever was written must be on the medium before success is reported.
    Guarded([&] { Writing([&] { m_destination.Flush(); }, true); });
    Guarded([&] { Writing([&] { m_cacheWindow.Drain(); }, true); });
    Guarded([&] { m_destination.Close(); });
    Guarded([&] { m_source.Close(); });
}

template <typename Step> void CopyRun::Guarded(Step step) {
    try {
        step();
    } catch (const CKestrumException&) {
        m_stopped = true;
    } catch (const CException& failure) {
        ReportFailure(FormatFileError(failure, kTextGeneralError));
    } catch (const std::bad_alloc&) {
        ReportFailure(FormatFileError(CMemoryException(), kTextGeneralError));
    } catch (...) {
        ReportFailure(
            FormatText(LoadEngineString(kTextUnknownError), {LoadEngineString(kTextWholeProcess)}));
    }
}

// A job reports its first failure only: what fails after it, while cleaning
// up, follows from it.
void CopyRun::ReportFailure(const std::u16string& text) {
    if (m_failureReported)
        return;
    m_failureReported = true;
    m_channel.Send(JOBMSG_LOG_TEXT, text.c_str());
    m_channel.Send(JOBMSG_MESSAGE_BOX, text.c_str());
}

void CopyRun::ReportWriteFailure() {
    const unsigned text = m_writebackFailed ? kTextWritebackFailedAfter : kTextWriteFailedAt;
    SendJobText(m_channel, JOBMSG_LOG_TEXT, text,
                {m_destination.GetFilePath(), FromUtf8(std::to_string(m_writeFailedAt))});
}

int32_t CopyRun::Finish() {
    if (m_writeFailed)
        ReportWriteFailure();
    if (m_rescue && m_rescue->Rescuing()) {
        m_bytesWritten = m_rescue->BytesDone();
        m_bytesDoneSent = m_rescue->BytesDoneSent();
    }
    // The total of a stopped job is 0 by contract; the count of a job that
    // ends early says what the destination actually received.
    if (m_stopped && m_writesAsRead)
        m_bytesWritten = m_destination.GetWritePosition();
    if ((m_stopped || m_failureReported) && m_bytesWritten != m_bytesDoneSent)
        m_channel.Send(JOBMSG_BYTES_DONE, &m_bytesWritten);
    if (m_stopped)
        m_bytesWritten = 0;
    m_badSectors = m_rescue ? m_rescue->BadSectors() : m_source.GetBadSectors();
    const uint8_t done = 100;
    m_channel.Send(JOBMSG_TOTAL_BYTES, &m_bytesWritten);
    m_channel.Send(JOBMSG_BAD_SECTORS, &m_badSectors);
    m_channel.Send(JOBMSG_PROGRESS, &done);
    return m_bytesWritten > 0 ? 1 : 0;
}

} // namespace vorlik
