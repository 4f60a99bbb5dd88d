// plenvox-manual-pdf <chapters> <pictures> <out.pdf> <Chinese|English>
// Writes the user manual of one language from its Markdown chapters and the
// pictures the picture tool took.
#include "ManualQtU.h"
#include "TManualPdfU.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: plenvox-manual-pdf <chapter folder> <picture folder> <out.pdf> <Chinese|English>\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    plxmanual::QuietPlatform();
    QGuiApplication app(argc, argv);
    const bool chinese = std::string(argv[4]) != "English";
    TManualPdf::TOptions o;
    o.Chinese = chinese;
    o.Title = chinese ? "Plenvox 会议系统 用户手册" : "Plenvox Conference System User Manual";
    o.Subtitle = chinese ? "版本 4.2.0" : "Version 4.2.0";
    o.ContentsTitle = chinese ? "目录" : "Contents";
    o.FigureWord = chinese ? "图" : "Figure";
    std::vector<TManualPdf::TChapter> chapters;
    std::string why;
    if (!TManualPdf::ReadChapters(argv[1], chapters, why) || !TManualPdf::Write(chapters, argv[2], o, argv[3], why)) {
        std::fprintf(stderr, "plenvox-manual-pdf: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
