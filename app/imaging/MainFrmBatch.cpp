// The product's part of the batch page: its entries come from the add
// dialog.
#include "MainFrm.h"

#include "ChosenDisk.h"
#include "MessageService.h"
#include "OutputName.h"
#include "PellinConsts.h"
#include "SelDriveFrm.h"
#include "ShownText.h"
#include "SpecConsts.h"
#include "SpecUtils.h"

#include <QTreeWidget>

void TMainForm::btnAddFilesClick() {
    TSelDriveForm dialog(this, FSetting);
    btnDriveRefreshClick();
    dialog.SetDriveList(FDriveList);
    FSelDriveForm = &dialog; // follows the machine while it is open
    Messages().ShowModal(&dialog);
    FSelDriveForm = nullptr;
    // The choice may have been lost to a refresh inside the dialog.
    if (dialog.result() == QDialog::Accepted && !dialog.SelectedDrive().isEmpty() &&
        !dialog.OutputFile().isEmpty())
        AddBatchEntry(dialog.SelectedDrive(), dialog.OutputFile());
}

// The display name is the key: the same disk with another size (a card
// reader with another medium) is another entry. An output may not repeat:
// the later row would overwrite the earlier one's image. The row remembers
// the disk its name means now.
void TMainForm::AddBatchEntry(const QString& displayName, const QString& outputFile) {
    for (int row = 0; row < FileList->topLevelItemCount(); ++row) {
        if (FileList->topLevelItem(row)->text(0) == displayName) {
            Messages().Error(this, tr(kDriveAlreadyListed));
            return;
        }
    }
    for (int row = 0; row < FileList->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* other = FileList->topLevelItem(row);
        if (SameOutputName(other->text(1), outputFile)) {
            Messages().Error(
                this,
                tr(kOutputAlreadyListed).arg(ShownText(outputFile), ShownText(other->text(0))));
            return;
        }
    }
    auto* item =
        new QTreeWidgetItem(FileList, {displayName, outputFile, tr(pellin_text::kStatusNotCloned)});
    if (const QString device = FDriveList.GetInternalName(GetBareDisplayName(displayName));
        !device.isEmpty())
        item->setData(0, kChosenDiskRole, QVariant::fromValue(ChosenDiskOf(device)));
}
