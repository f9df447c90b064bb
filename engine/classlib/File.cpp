/*
 * CFile wraps an os::Handle and keeps its own write position, so each write goes to an explicit
 * offset through os::WriteAt. Skip and SetWritePosition move that position without writing, and
 * EndAtWritePosition then sets the file length to it. Write, Flush, Close and GetBaseLength raise
 * CFileException from the OS error code. Open reports through its out parameter, and Abort ignores
 * failures.
 */
#include "File.h"

#include <algorithm>

namespace vorlik {
namespace {

// How long a write waits for room before it asks the wait hook again.
constexpr int kWaitStepMsecs = 100;

} // namespace

CFile::~CFile() {
    Abort();
}

bool CFile::Open(const std::u16string& path, os::OpenMode mode, CFileException* error) {
    Abort();
    const std::u16string full = os::FullPath(path);
    int osError = 0;
    // The length check uses the full path, but os::Open and the failure record get the path as
    // given.
    if (os::IsPathTooLong(full)) {
        if (error)
            *error = CFileException(os::FileCause::BadPath, -1, path);
        return false;
    }
    m_hFile = os::Open(path, mode, osError);
    if (m_hFile == os::kInvalidHandle) {
        if (error)
            *error = CFileException::FromOsError(osError, path);
        return false;
    }
    m_strFileName = full;
    m_writePosition = 0;
    m_leftHoles = false;
    return true;
}

void CFile::Write(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    size_t done = 0;
    for (;;) {
        size_t put = 0;
        int osError = 0;
        // WriteAt may put part of the bytes and still fail. `put` is counted before the result is
        // checked, so a retry resumes after those bytes.
        const bool written =
            os::WriteAt(m_hFile, bytes + done, count - done, m_writePosition, put, osError);
        m_writePosition += put;
        done += put;
        // A successful call that put less than the rest still ends the loop; the check below
        // treats it as a full medium.
        if (written)
            break;
        if (!os::IsWriteBusy(osError))
            Raise(osError);
        // Only a busy destination reaches here, and the loop then retries without limit; only the
        // hook throwing or a different error ends it.
        os::WaitWritable(m_hFile, kWaitStepMsecs);
        if (m_waitHook)
            m_waitHook();
    }
    if (done < count) // the medium took less than asked: it is full
        throw CFileException(os::FileCause::DiskFull, -1, m_strFileName);
}

void CFile::Skip(uint64_t count) {
    m_writePosition += count;
    m_leftHoles = m_leftHoles || count > 0;
}

void CFile::WriteZeroes(uint64_t count) {
    // When the zeroing request fails, zeros are written from a 64 KiB buffer. For example, 150000
    // bytes take writes of 65536, 65536 and 18928.
    if (os::ZeroRange(m_hFile, m_writePosition, count)) {
        m_writePosition += count;
        return;
    }
    static const unsigned char zeros[64 * 1024] = {};
    while (count > 0) {
        const auto n = static_cast<size_t>(std::min<uint64_t>(count, sizeof zeros));
        Write(zeros, n);
        count -= n;
    }
}

void CFile::EndAtWritePosition() {
    int osError = 0;
    // Without holes, the length is left as the writes made it.
    if (m_leftHoles && !os::SetLength(m_hFile, m_writePosition, osError))
        Raise(osError);
    m_leftHoles = false;
}

void CFile::Flush() {
    int osError = 0;
    if (IsOpen() && !os::Flush(m_hFile, osError))
        Raise(osError);
}

void CFile::Close() {
    if (!IsOpen())
        return;
    // The handle is cleared before closing, so a raised failure leaves the object closed and the
    // destructor does not close it again.
    const os::Handle handle = m_hFile;
    m_hFile = os::kInvalidHandle;
    int osError = 0;
    if (!os::Close(handle, osError))
        Raise(osError);
}

void CFile::Abort() noexcept {
    if (!IsOpen())
        return;
    int ignored = 0;
    os::Close(m_hFile, ignored);
    m_hFile = os::kInvalidHandle;
}

uint64_t CFile::GetBaseLength() const {
    uint64_t length = 0;
    int osError = 0;
    if (!os::Length(m_hFile, length, osError))
        Raise(osError);
    return length;
}

bool CFile::ReadAt(void* buffer, size_t count, uint64_t offset, size_t& got) {
    int ignored = 0;
    return os::ReadAt(m_hFile, buffer, count, offset, got, ignored);
}

void CFile::Raise(int osError) const {
    throw CFileException::FromOsError(osError, m_strFileName);
}

} // namespace vorlik
