/*
 * Settles one batch entry either from the remembered answers or by asking the message service; the
 * flags it sets carry the choice into later calls.
 */
#include "ConfirmBatchStep.h"

#include "MessageService.h"

bool ConfirmBatchStep(MessageService& messages, QWidget* parent, const QString& message,
                      bool& yesToAll, bool& cancel, bool& noToAll, BatchQuestion kind) {
    cancel = false;
    // No to All is tested before Yes to All, so it wins when both are set.
    if (noToAll)
        return false;
    if (yesToAll)
        return true;
    const MessageService::Answer answer = kind == BatchQuestion::Overwrite
                                              ? messages.ConfirmBatchOverwrite(parent, message)
                                              : messages.ConfirmBatch(parent, message);
    switch (answer) {
    case MessageService::Answer::Cancel:
        cancel = true;
        return true;
    case MessageService::Answer::No:
        return false;
    case MessageService::Answer::NoToAll:
        noToAll = true;
        return false;
    case MessageService::Answer::YesToAll:
        yesToAll = true;
        return true;
    // Yes, and any other answer, goes on with the entry.
    default:
        return true;
    }
}
