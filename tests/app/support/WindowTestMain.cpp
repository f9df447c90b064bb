// Runs window tests on Qt's offscreen platform under an English locale, on
// a screen of 800 x 600: the smallest the windows must fit.
#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr char kSmallScreen[] = R"({"screens": [{"name": "small", "x": 0, "y": 0,
    "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

// The offscreen platform reads its screens from a file.
std::string SmallScreenConfig() {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "tolvane-window-tests-screen.json";
    std::ofstream(file) << kSmallScreen;
    return file.string();
}

} // namespace

int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM",
                QByteArray("offscreen:configfile=") + SmallScreenConfig().c_str());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
