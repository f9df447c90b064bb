// What a clone that stopped or failed left in its image file: on a failing
// disk a part is worth having, but it must not pass for a whole one.
#pragma once

#include <QString>

#include <cstdint>

// The image holds fewer bytes than the source: how many of how many; empty
// text when it holds them all, is not there, or the source's size is not
// known (0). A raw image holds its length; a compressed one the bytes the
// job wrote into it (`writtenBytes`), not its file's smaller length.
QString UnfinishedImageText(const QString& imageFile, uint64_t writtenBytes, uint64_t sourceBytes);
