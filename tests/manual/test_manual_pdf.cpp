// The manual's PDF writer on chapters of its own: titles, the contents with
// each chapter's page, pictures embedded as taken with their numbered
// captions, and no manual at all when a chapter or a picture is missing.
#include "ManualTextU.h"
#include "TManualPdfU.h"

#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using plxmanualtest::PdfImages;
using plxmanualtest::PdfText;
using plxmanualtest::Squeezed;

namespace {
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class ManualPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        plxtest::EnsureApp();
        fs::create_directories(Chapters());
        fs::create_directories(Pictures());
        m_Options.Title = "Test manual";
        m_Options.Subtitle = "Version 1";
        m_Options.ContentsTitle = "Contents";
        m_Options.FigureWord = "Figure";
    }
    std::string Chapters() const { return m_Dir.File("chapters"); }
    std::string Pictures() const { return m_Dir.File("pictures"); }
    std::string Pdf() const { return m_Dir.File("manual.pdf"); }
    void Chapter(const std::string& name, const std::string& text)
    {
        std::ofstream(Chapters() + "/" + name) << text;
    }
    void Picture(const std::string& name, int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(40, 90, 160));
        ASSERT_TRUE(img.save(QString::fromStdString(Pictures() + "/" + name)));
    }
    bool Write(std::string& why)
    {
        std::vector<TManualPdf::TChapter> chapters;
        return TManualPdf::ReadChapters(Chapters(), chapters, why)
               && TManualPdf::Write(chapters, Pictures(), m_Options, Pdf(), why);
    }

    plxtest::TTempDir m_Dir;
    TManualPdf::TOptions m_Options;
};

TEST_F(ManualPdf, ChaptersStartOnTheirPagesWithTheirPicturesAndCaptions)
{
    // Chapter 1 longer than a page, so that chapter 2 starts some pages on.
    std::string longText = "# First steps\n\n";
    for (int i = 0; i < 90; ++i)
        longText += "Paragraph " + std::to_string(i) + " of the first chapter, which says what to do first.\n\n";
    Chapter("01-first.md", longText);
    Chapter("02-second.md", "# The second chapter\n\nText before.\n\n![The wide window](pictures/wide.png)\n\n"
                            "Text between.\n\n![The small window](pictures/small.png)\n");
    Picture("wide.png", 1400, 500);
    Picture("small.png", 200, 120);
    std::string why;
    ASSERT_TRUE(Write(why)) << why;

    // The page chapter 2 starts on: the first whose text begins with its title.
    int second = 0;
    std::string secondText;
    for (int page = 3; page <= 12 && !second; ++page) {
        secondText = Squeezed(PdfText(Pdf(), page, page));
        if (secondText.rfind("Thesecondchapter", 0) == 0)
            second = page;
    }
    ASSERT_GT(second, 3) << "chapter 2 does not start on a page of its own after chapter 1";
    const std::string contents = Squeezed(PdfText(Pdf(), 1, 1));
    EXPECT_NE(contents.find("Testmanual"), std::string::npos);
    EXPECT_NE(contents.find("1Firststeps2"), std::string::npos) << contents;
    EXPECT_NE(contents.find("2Thesecondchapter" + std::to_string(second)), std::string::npos) << contents;
    EXPECT_EQ(Squeezed(PdfText(Pdf(), 2, 2)).rfind("Firststeps", 0), 0u);
    EXPECT_NE(secondText.find("Figure1Thewidewindow"), std::string::npos) << secondText;
    EXPECT_NE(secondText.find("Figure2Thesmallwindow"), std::string::npos) << secondText;
    // The page before it ends chapter 1.
    EXPECT_NE(Squeezed(PdfText(Pdf(), second - 1, second - 1)).find("Paragraph89"), std::string::npos);
    // Each text once (the title also in the contents): a page never carries
    // the text of the page after it.
    const std::string all = Squeezed(PdfText(Pdf()));
    EXPECT_EQ(Count(all, "Thesecondchapter"), 2);
    EXPECT_EQ(Count(all, "Paragraph89"), 1);
    EXPECT_EQ(Count(all, "Paragraph45"), 1);
    // Words are written as typed (no ligature glyph stands for "fi"), so a
    // search for them finds them.
    EXPECT_EQ(Count(all, "ofthefirstchapter"), 90);
    // The pictures as taken, each once, at their own resolution.
    EXPECT_EQ(PdfImages(Pdf()), (std::vector<std::string>{"1400x500", "200x120"}));
}

TEST_F(ManualPdf, ChineseTextStaysSearchable)
{
    m_Options.Chinese = true;
    m_Options.Title = "用户手册";
    m_Options.FigureWord = "图";
    Chapter("01.md", "# 登录\n\n输入用户名和密码。\n\n![登录窗口](pictures/login.png)\n");
    Picture("login.png", 300, 200);
    std::string why;
    ASSERT_TRUE(Write(why)) << why;
    const std::string text = Squeezed(PdfText(Pdf()));
    for (const char* s : {"用户手册", "1登录2", "输入用户名和密码。", "图1登录窗口"})
        EXPECT_NE(text.find(s), std::string::npos) << s << " in " << text;
}

TEST_F(ManualPdf, NoManualWhenAChapterOrAPictureIsMissing)
{
    const struct {
        const char* Case;
        const char* Chapter;      // "" for none
        const char* Reason;       // what the reason names
    } cases[] = {
        {"no chapter", "", "no chapters"},
        {"no title", "Text without its title.\n", "01.md"},
        {"missing picture", "# Title\n\n![A window](pictures/missing.png)\n", "pictures/missing.png"},
        {"picture outside pictures/", "# Title\n\n![A window](elsewhere/x.png)\n", "elsewhere/x.png"},
        {"unreadable picture", "# Title\n\n![A window](pictures/broken.png)\n", "pictures/broken.png"},
    };
    std::ofstream(Pictures() + "/broken.png") << "not a picture";
    for (const auto& c : cases) {
        fs::remove(Chapters() + "/01.md");
        fs::remove(Pdf());
        if (*c.Chapter)
            Chapter("01.md", c.Chapter);
        std::string why;
        EXPECT_FALSE(Write(why)) << c.Case;
        EXPECT_NE(why.find(c.Reason), std::string::npos) << c.Case << ": " << why;
        EXPECT_FALSE(fs::exists(Pdf())) << c.Case;
    }
}
}
