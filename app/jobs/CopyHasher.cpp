#include "CopyHasher.h"

#include "Sha256.h"

#include <cstring>

CopyHasher::CopyHasher() : m_slots(kSlots), m_sizes(kSlots) {
    m_thread = std::thread([this] { HashAll(); });
}

CopyHasher::~CopyHasher() {
    Finish();
}

void CopyHasher::Add(const void* data, size_t size, uint64_t offset) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (offset != m_bytes)
        m_inOrder = false;
    m_bytes += size;
    m_changed.wait(lock, [&] { return m_added - m_hashed < kSlots; });
    const size_t slot = m_added % kSlots;
    lock.unlock(); // the slot is the writer's until it is counted as added
    m_slots[slot].resize(size);
    std::memcpy(m_slots[slot].data(), data, size);
    m_sizes[slot] = size;
    lock.lock();
    ++m_added;
    m_changed.notify_all();
}

void CopyHasher::HashAll() {
    Sha256 hash;
    for (;;) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_hashed < m_added || m_finishing; });
        if (m_hashed == m_added)
            break;
        const size_t slot = m_hashed % kSlots;
        lock.unlock();
        hash.Update(m_slots[slot].data(), m_sizes[slot]);
        lock.lock();
        ++m_hashed;
        m_changed.notify_all();
    }
    m_digest = hash.HexDigest();
}

QString CopyHasher::Finish() {
    if (m_thread.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finishing = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    return m_inOrder ? m_digest : QString();
}
