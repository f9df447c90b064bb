/*
 * Runs a reading thread and one consumer over a ring of four 4 MiB buffers, each aligned to 4096
 * bytes. The thread fills slot index % 4 in order; the consumer must take each chunk with Next and
 * hand it back with Release before asking for the next. One mutex guards the counts and flags, and
 * one condition variable wakes either side after any change.
 */
#include "ChunkReader.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>

ChunkReader::ChunkReader(int fd) : m_fd(fd), m_chunks(kSlots) {
    for (size_t i = 0; i < kSlots; ++i) {
        auto* buffer = static_cast<unsigned char*>(std::aligned_alloc(kAlignment, kChunkSize));
        if (!buffer)
            throw std::bad_alloc();
        m_buffers.emplace_back(buffer);
    }
    // The thread is started only after every buffer exists, since ReadAll fills them at once.
    m_thread = std::thread([this] { ReadAll(); });
}

// Setting the flag wakes a thread waiting on a full ring; it is joined before the descriptor is
// closed, so no read runs on a closed descriptor.
ChunkReader::~ChunkReader() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
    }
    m_changed.notify_all();
    m_thread.join();
    ::close(m_fd);
}

void ChunkReader::ReadAll() {
    uint64_t offset = 0;
    for (size_t index = 0;; ++index) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Waits while four chunks are out unreleased: at index 5 with 2 released, 5 - 2 = 3
            // lets it fill slot 1; with 1 released it waits, because chunk 1 still holds that
            // slot.
            m_changed.wait(lock, [&] { return m_cancelled || index - m_released < kSlots; });
            if (m_cancelled)
                return;
        }
        const size_t slot = index % kSlots;
        FillSlot(slot, offset);
        const Chunk chunk = m_chunks[slot];
        offset += chunk.size;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_filled = index + 1;
            // A short chunk (end of data, a failed read, a closed pipe) is the last; Next uses
            // this flag to return an empty chunk instead of waiting forever.
            m_finished = chunk.size < kChunkSize;
        }
        m_changed.notify_all();
        if (chunk.size < kChunkSize)
            return;
    }
}

void ChunkReader::FillSlot(size_t slot, uint64_t offset) {
    Chunk& chunk = m_chunks[slot];
    chunk = Chunk{m_buffers[slot].get(), 0, 0, offset};
    while (chunk.size < kChunkSize) {
        unsigned char* into = m_buffers[slot].get() + chunk.size;
        ssize_t n =
            ::pread(m_fd, into, kChunkSize - chunk.size, static_cast<off_t>(offset + chunk.size));
        // A pipe (a download's): its bytes come in order, until its writer closes it.
        if (n < 0 && errno == ESPIPE)
            n = ::read(m_fd, into, kChunkSize - chunk.size);
        // EINVAL: direct reads refused here, or a read after an unaligned
        // end; the cache serves the rest.
        if (n < 0 && (errno == EINTR || (errno == EINVAL && DropDirect())))
            continue;
        if (n < 0) {
            chunk.error = errno;
            return;
        }
        if (n == 0)
            return;
        chunk.size += static_cast<size_t>(n);
    }
}

bool ChunkReader::DropDirect() {
    const int flags = ::fcntl(m_fd, F_GETFL);
    // Gives false when O_DIRECT is already off, so a second EINVAL ends as an error instead of
    // retrying forever.
    if (flags < 0 || (flags & O_DIRECT) == 0)
        return false;
    return ::fcntl(m_fd, F_SETFL, flags & ~O_DIRECT) == 0;
}

ChunkReader::Chunk ChunkReader::Next() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_filled > m_released || m_finished; });
    // Reached only when finished and everything filled was released.
    if (m_filled == m_released)
        return Chunk{}; // asked again after the last one
    return m_chunks[m_released % kSlots];
}

void ChunkReader::Release() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_released;
    }
    m_changed.notify_all();
}
