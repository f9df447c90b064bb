// A drop-down of drive list entries and the line under it that says which
// disk the chosen entry is. The display names stay the entries' texts (they
// are the keys); each entry's identity is its tool tip.
#pragma once

#include "ChosenDisk.h"
#include "DriveList.h"

class QComboBox;
class QLabel;
class QWidget;

// The line under a drive list: plain text, wrapped, in a quieter colour.
QLabel* NewDriveIdentityLabel(QWidget* parent, const char* name);

// Refills the drop-down with the list's display names, nothing chosen.
void FillDriveDropDown(QComboBox* drives, const TDriveList& list);

// What the chosen entry's disk was when it was listed; empty when nothing
// is chosen.
TChosenDisk ChosenDriveDisk(const QComboBox* drives);

// Refills the drop-down with `list`, choosing again the disk it had chosen,
// under its new name, when that disk is still attached as it was; nothing
// is chosen otherwise. Sends no change signal: the caller shows the choice.
void FollowDriveList(QComboBox* drives, const TDriveList& list);

// Shows the chosen entry's identity in the label, asked afresh, and lets
// the entry remember that disk as the one chosen; empty when nothing is
// chosen.
void ShowChosenDrive(QComboBox* drives, const TDriveList& list, QLabel* identity);
