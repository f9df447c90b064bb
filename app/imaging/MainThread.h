// The product's worker thread: runs one job in the engine.
#pragma once

#include "PellinMainThread.h"

class CopyHasher;

class TMainThread : public TPellinMainThread {
  public:
    using TPellinMainThread::TPellinMainThread;

    // Hashes the bytes the job writes, for the check after it; set before
    // the thread starts.
    void SetCopyHasher(CopyHasher* hasher) { FCopyHasher = hasher; }
    CopyHasher* GetCopyHasher() const { return FCopyHasher; }

  protected:
    int32_t DoJob(const QString& srcFile, const QString& dstFile,
                  const TOptionsStruct* options) override;

  private:
    CopyHasher* FCopyHasher = nullptr;
};

// The engine's callback: answers the stop question from the thread's
// terminate flag, hashes the bytes written on the worker itself, and hands
// every other message to the main window.
int32_t VORLIK_CALL MainThreadCallback(uintptr_t msg, uintptr_t data, uintptr_t context);
