// Reads of a source that bypass the system's cache, through an aligned
// buffer of its own: a cached read of a failing medium fails a whole page or
// read-ahead group, and the cache may answer for a medium that is gone.
// Where the system or the file system offers no such reads, Read says so and
// the caller reads through its ordinary handle.
#pragma once

#include "platform/Storage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vorlik {

class UncachedReader {
  public:
    // The buffer's alignment, and the unit it grows by: a multiple of every
    // sector size the reader takes.
    static constexpr size_t kPiece = 64 * 1024;

    UncachedReader() = default;
    UncachedReader(const UncachedReader&) = delete;
    UncachedReader& operator=(const UncachedReader&) = delete;
    ~UncachedReader();

    // Opened on first use; `alignment` is the source's sector size.
    void Prepare(const std::u16string& path, uint32_t alignment);
    void Close() noexcept;

    enum class Result { Read, Failed, Unavailable };
    // One read of `count` bytes at `offset` into `out`.
    // Unavailable: no uncached read can be made here (none offered, or this
    // offset and length are not aligned); the caller reads another way.
    Result Read(void* out, size_t count, uint64_t offset, size_t& got, int& error);

  private:
    bool EnsureOpen();
    bool EnsureCapacity(size_t count);

    struct FreeAligned {
        void operator()(unsigned char* p) const noexcept;
    };

    std::u16string m_path;
    uint32_t m_alignment = 512;
    os::Handle m_handle = os::kInvalidHandle;
    bool m_unavailable = false;
    std::unique_ptr<unsigned char, FreeAligned> m_buffer;
    size_t m_capacity = 0;
};

} // namespace vorlik
