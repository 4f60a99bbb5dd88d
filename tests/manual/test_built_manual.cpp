// The two manuals the build wrote into the program folder: every chapter's
// title and every picture's caption can be found in them, every window the
// picture tool took is shown in both, the pictures are those of this build,
// and F1 opens a file the build wrote.
#include "ManualTextU.h"
#include "TConfigU.h"
#include "TFRM_MainFormU.h"
#include "VaruU.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using plxmanualtest::PdfImages;
using plxmanualtest::PdfText;
using plxmanualtest::Promised;
using plxmanualtest::Squeezed;

namespace {
struct TManual {
    const char* Folder;     // of the chapters and pictures
    const char* Language;   // config.ini's LanguageFile
};
const TManual kManuals[] = {{"zh", "Chinese"}, {"en", "English"}};

// The manual F1 opens in a language, as the program names it.
std::string ManualOf(const std::string& language)
{
    plxtest::TTempDir dir;
    std::ofstream(dir.File("config.ini")) << "[Language]\r\nLanguageFile=" << language << "\r\n";
    TConfig* old = g_Config;
    g_Config = new TConfig(dir.Path());
    const std::string file = TFRM_MainForm::ManualFile();
    delete g_Config;
    g_Config = old;
    return PLX_PROGRAM_DIR + file;
}

std::string Pictures(const TManual& m)
{
    return std::string(PLX_MANUAL_PICTURES) + "/" + m.Folder;
}

class BuiltManual : public ::testing::TestWithParam<TManual> {};

TEST_P(BuiltManual, HoldsEveryChapterTitleAndPictureCaption)
{
    const std::string pdf = ManualOf(GetParam().Language);
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    bool ok = false;
    plxmanualtest::Run("pdftotext -v", &ok);
    ASSERT_TRUE(ok) << "pdftotext (poppler-utils) is not installed";
    const std::string text = Squeezed(PdfText(pdf));
    const auto promise = Promised(std::string(PLX_MANUAL_SOURCES) + "/" + GetParam().Folder);
    ASSERT_FALSE(promise.Titles.empty());
    for (const std::string& t : promise.Titles)
        EXPECT_NE(text.find(Squeezed(t)), std::string::npos) << "chapter title: " << t;
    for (const std::string& c : promise.Captions)
        EXPECT_NE(text.find(Squeezed(c)), std::string::npos) << "caption: " << c;
    // One picture in the PDF for each picture line of the chapters.
    EXPECT_EQ(PdfImages(pdf).size(), promise.Pictures.size());
}

TEST_P(BuiltManual, ShowsEveryWindowTheToolTookAndOnlyPicturesOfThisBuild)
{
    const auto promise = Promised(std::string(PLX_MANUAL_SOURCES) + "/" + GetParam().Folder);
    std::set<std::string> taken;
    for (const auto& e : fs::directory_iterator(Pictures(GetParam())))
        if (e.path().extension() == ".png")
            taken.insert(e.path().filename().string());
    const std::set<std::string> shown(promise.Pictures.begin(), promise.Pictures.end());
    for (const std::string& p : taken)
        EXPECT_TRUE(shown.count(p)) << p << " was taken but no chapter shows it";
    for (const std::string& p : shown)
        EXPECT_TRUE(taken.count(p)) << p << " is shown but the tool did not take it";
    EXPECT_EQ(shown.size(), promise.Pictures.size()) << "a picture is shown twice";

    // The pictures were taken by the tool of this build (it is rebuilt with
    // every change of the program), and the manual was written from them.
    const auto stamp = fs::last_write_time(Pictures(GetParam()) + ".taken");
    EXPECT_GE(stamp, fs::last_write_time(PLX_MANUAL_SHOTS_TOOL));
    EXPECT_GE(fs::last_write_time(ManualOf(GetParam().Language)), stamp);
    for (const std::string& p : taken)
        EXPECT_LE(fs::last_write_time(Pictures(GetParam()) + "/" + p), stamp) << p;
}

INSTANTIATE_TEST_SUITE_P(Languages, BuiltManual, ::testing::ValuesIn(kManuals),
                         [](const auto& info) { return std::string(info.param.Language); });
}
