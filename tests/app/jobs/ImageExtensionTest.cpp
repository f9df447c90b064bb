// Which output names a Clone takes for image files without asking about
// their extension: raw images and the compressed kinds.
#include "CloneChecks.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageExtension, AcceptsRawAndCompressedImagesWhateverTheirCase) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"/images/disk.img", true},  {"disk.IMG", true},     {"disk.img.gz", true},
        {"disk.img.xz", true},       {"disk.img.zst", true}, {"/a.b/DISK.Img.ZST", true},
        {"disk.gz.img", true},       {".img", true},         {"disk.gz", false},
        {"disk.xz", false},          {"disk.zst", false},    {"disk.img.bz2", false},
        {"disk.img.zstd", false},    {"disk.bin", false},    {"disk", false},
        {"/images.img/disk", false}, {"disk.imgxz", false},  {"disk_img.gz", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasImageExtension(QString::fromUtf8(c.name)), c.accepted) << c.name;
}

} // namespace
