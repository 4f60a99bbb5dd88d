// plenvox-manual-shots <program folder> <picture folder> <Chinese|English>
// Takes the pictures of the user manual in one interface language, on an
// offscreen screen of 1024 x 768 pixels.
#include "ManualQtU.h"
#include "TManualShotsU.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: plenvox-manual-shots <program folder> <picture folder> <Chinese|English>\n");
        return 2;
    }
    // The screen the pictures are taken on: 1024 x 768 at 96 dots per inch,
    // whatever the machine has (the offscreen platform reads it from a file).
    const std::string screen = (std::filesystem::temp_directory_path()
                                / ("plenvox-manual-screen-" + std::to_string(getpid()) + ".json")).string();
    std::ofstream(screen) << R"({"screens": [{"name": "manual", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                          << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).c_str(), 1);
    plxmanual::QuietPlatform();
    int r = 1;
    {
        QApplication app(argc, argv);
        TManualShots shots(argv[1], argv[2], argv[3]);
        r = shots.Run();
    }
    std::filesystem::remove(screen);
    return r;
}
