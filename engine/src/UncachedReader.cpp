/*
 * Reads through a handle opened on the first Read, into an aligned buffer that grows in kPiece
 * steps, then copies the bytes to the caller. Once found unavailable (an alignment that does not
 * divide kPiece, a failed open, or an alignment error), the reader stays so until Prepare is
 * called.
 */
#include "UncachedReader.h"

#include <cstring>
#include <new>

namespace vorlik {

void UncachedReader::FreeAligned::operator()(unsigned char* p) const noexcept {
    ::operator delete(p, std::align_val_t(kPiece));
}

UncachedReader::~UncachedReader() {
    Close();
}

void UncachedReader::Prepare(const std::u16string& path, uint32_t alignment) {
    Close();
    m_path = path;
    // A zero alignment is taken as 512. 4096 divides 65536 and is usable; 520 is not.
    m_alignment = alignment == 0 ? 512 : alignment;
    m_unavailable = m_alignment > kPiece || kPiece % m_alignment != 0;
}

void UncachedReader::Close() noexcept {
    if (m_handle != os::kInvalidHandle) {
        int ignored = 0;
        os::Close(m_handle, ignored);
        m_handle = os::kInvalidHandle;
    }
}

bool UncachedReader::EnsureOpen() {
    // Opens at most once; a failed open is not retried.
    if (m_unavailable || m_handle != os::kInvalidHandle)
        return !m_unavailable;
    int ignored = 0;
    m_handle = os::OpenUncached(m_path, ignored);
    m_unavailable = m_handle == os::kInvalidHandle;
    return !m_unavailable;
}

// Grown to the largest read asked for: a rescue reads whole transfers past
// the cache while the source reads well.
bool UncachedReader::EnsureCapacity(size_t count) {
    if (count <= m_capacity)
        return true;
    // Rounded up to a multiple of kPiece, e.g. 70000 bytes gives 131072.
    const size_t capacity = (count + kPiece - 1) / kPiece * kPiece;
    m_buffer.reset(static_cast<unsigned char*>(
        ::operator new(capacity, std::align_val_t(kPiece), std::nothrow)));
    // reset has already freed the old buffer, so a failed allocation leaves a capacity of 0.
    m_capacity = m_buffer ? capacity : 0;
    return m_buffer != nullptr;
}

UncachedReader::Result UncachedReader::Read(void* out, size_t count, uint64_t offset, size_t& got,
                                            int& error) {
    got = 0;
    // Both length and offset must be multiples of the sector size, and an empty read is refused
    // too.
    const bool aligned = count > 0 && count % m_alignment == 0 && offset % m_alignment == 0;
    if (!aligned || !EnsureOpen() || !EnsureCapacity(count))
        return Result::Unavailable;
    if (!os::ReadAt(m_handle, m_buffer.get(), count, offset, got, error)) {
        if (!os::IsAlignmentError(error))
            return Result::Failed;
        // The file system takes no uncached reads after all.
        m_unavailable = true;
        Close();
        return Result::Unavailable;
    }
    // Copies only the `got` bytes, which may be fewer than `count`.
    std::memcpy(out, m_buffer.get(), got);
    return Result::Read;
}

} // namespace vorlik
