// The digest of the bytes a job writes, taken as the engine hands them over
// (JOBMSG_WRITTEN_DATA), so that the check afterwards reads the destination
// only. An XXH3-128 of them: fast enough to take on the job's own thread
// without slowing the copy.
#pragma once

#include "Xxh128.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class CopyHasher {
  public:
    // Takes the bytes written at `offset`; called on the job's thread while
    // they are valid.
    void Add(const void* data, size_t size, uint64_t offset);
    // The digest as hexadecimal digits; empty when a piece came out of
    // order, so that nothing can be judged by it.
    QString Finish() const;

  private:
    Xxh128 m_digest;
    bool m_inOrder = true;
    uint64_t m_bytes = 0;
};
