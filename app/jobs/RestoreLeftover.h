// What a restore that stopped or failed left on its target: the disk is
// no longer what it was, nor the image; the user must know which part is
// which before using it.
#pragma once

#include <QString>

struct JobReport;

// The image's first bytes, as far as the copy got, over the disk's earlier
// contents; after damage in a compressed image also that the offset its
// text gives is where the damage was found, which can be long after it
// began. Empty for a restore whose copy ended whole or wrote nothing.
QString RestoreLeftoverText(const QString& targetName, const JobReport& report);
