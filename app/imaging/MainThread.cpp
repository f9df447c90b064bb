/*
 * Runs one job through the engine's CallEngineJob and answers the engine's messages on the worker
 * thread. DoJob turns both paths into UTF-16 and passes MainThreadCallback with a context that
 * leads back to this thread. The callback decodes each message, answers stop queries from the
 * terminate flag, and gives written bytes to the hasher set by SetCopyHasher. It hands every other
 * message to the main form.
 */
#include "MainThread.h"

#include "CallEngineJob.h"
#include "CopyHasher.h"
#include "JobMessage.h"
#include "PellinMain.h"

int32_t TMainThread::DoJob(const QString& srcFile, const QString& dstFile,
                           const TOptionsStruct* options) {
    TMainThread* self = this; // the callback finds the thread through it
    const std::u16string source = srcFile.toStdU16String();
    const std::u16string destination = dstFile.toStdU16String();
    // The context is the address of self, not the thread, because the callback reads it back as
    // TMainThread** with one dereference. The u16string locals keep both c_str pointers valid for
    // the whole call.
    return CallEngineJob(source.c_str(), options, destination.c_str(), &MainThreadCallback,
                         reinterpret_cast<uintptr_t>(&self));
}

int32_t VORLIK_CALL MainThreadCallback(uintptr_t msg, uintptr_t data, uintptr_t context) {
    TMainThread* thread = *reinterpret_cast<TMainThread**>(context);
    const JobMessage message = DecodeJobMessage(msg, data);
    CopyHasher* hasher = thread->GetCopyHasher();
    switch (message.kind) {
    case JobMessage::Kind::StopQuery:
        // -1 asks the engine to stop; 0 lets it go on.
        return thread->Terminated() ? -1 : 0;
    case JobMessage::Kind::WrittenData:
        // Never through the window: its thread would hold up every transfer.
        if (hasher)
            hasher->Add(message.written.data, static_cast<size_t>(message.written.size),
                        message.written.offset);
        return 0;
    default:
        break;
    }
    // With no main form the message is dropped, but a Source message is still answered below.
    if (TPellinMainForm* form = thread->MainForm())
        form->SendEngineMessage(message);
    return message.kind == JobMessage::Kind::Source ? SourceAnswer(hasher != nullptr) : 0;
}
