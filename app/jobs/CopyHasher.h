// The SHA-256 of the bytes a job writes, taken as the engine hands them over
// (JOBMSG_WRITTEN_DATA), so that the check afterwards reads the destination
// only. The hashing runs on a thread of its own: the copy waits for it only
// when it is several transfers behind.
#pragma once

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CopyHasher {
  public:
    CopyHasher();
    ~CopyHasher();
    CopyHasher(const CopyHasher&) = delete;
    CopyHasher& operator=(const CopyHasher&) = delete;

    // Takes a copy of the bytes written at `offset`; called on the job's
    // thread while they are valid.
    void Add(const void* data, size_t size, uint64_t offset);
    // Waits for the hashing to end. The digest as 64 lower-case hexadecimal
    // digits; empty when a piece came out of order, so that nothing can be
    // judged by it.
    QString Finish();
    // The bytes added in order; read after Finish.
    uint64_t Bytes() const { return m_bytes; }

  private:
    static constexpr size_t kSlots = 8;
    void HashAll();

    std::vector<std::vector<unsigned char>> m_slots;
    std::vector<size_t> m_sizes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_added = 0;  // pieces added so far
    size_t m_hashed = 0; // pieces hashed so far
    bool m_finishing = false;
    bool m_inOrder = true;
    uint64_t m_bytes = 0;
    QString m_digest;
    std::thread m_thread;
};
