#include "MainThread.h"

#include "CallEngineJob.h"
#include "CopyHasher.h"
#include "PellinMain.h"

int32_t TMainThread::DoJob(const QString& srcFile, const QString& dstFile,
                           const TOptionsStruct* options) {
    TMainThread* self = this; // the callback finds the thread through it
    const std::u16string source = srcFile.toStdU16String();
    const std::u16string destination = dstFile.toStdU16String();
    return CallEngineJob(source.c_str(), options, destination.c_str(), &MainThreadCallback,
                         reinterpret_cast<uintptr_t>(&self));
}

int32_t VORLIK_CALL MainThreadCallback(uintptr_t msg, uintptr_t data, uintptr_t context) {
    TMainThread* thread = *reinterpret_cast<TMainThread**>(context);
    if (msg == JOBMSG_QUERY_ABORT)
        return thread->Terminated() ? -1 : 0;
    CopyHasher* hasher = thread->GetCopyHasher();
    if (msg == JOBMSG_WRITTEN_DATA) {
        // Never through the window: its thread would hold up every transfer.
        const auto& written = *reinterpret_cast<const VorlikWrittenData*>(data);
        if (hasher)
            hasher->Add(written.data, static_cast<size_t>(written.size), written.offset);
        return 0;
    }
    if (TPellinMainForm* form = thread->MainForm())
        form->SendEngineMessage(msg, data);
    return msg == JOBMSG_SOURCE && hasher ? VORLIK_SEND_WRITTEN_DATA : 0;
}
