// A pipe that one engine job reads as its source while the program writes
// the bytes into it: how one image, read once, reaches several engine jobs.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace host {

class TargetPipe {
  public:
    // Check Failure() before use.
    TargetPipe();
    ~TargetPipe();
    TargetPipe(const TargetPipe&) = delete;
    TargetPipe& operator=(const TargetPipe&) = delete;

    // Why the pipe could not be made; empty when it was.
    const QString& Failure() const { return m_failure; }
    // The name the engine job opens to read it.
    QString SourcePath() const;
    // Writes all bytes, waiting while the pipe is full; false when the
    // reader has gone (its job ended) or the write failed.
    bool Write(const unsigned char* data, size_t size);
    // The reader sees the end of the data once it has read what is in the pipe.
    void CloseWriting();
    // Gives up the program's own copy of the reading end, which keeps the
    // pipe's name open until the job has opened it: afterwards a write
    // fails as soon as the job closed its end.
    void CloseReading();

  private:
    QString m_failure;
    intptr_t m_read = -1;
    intptr_t m_write = -1;
};

} // namespace host
