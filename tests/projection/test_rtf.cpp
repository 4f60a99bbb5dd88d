// The RTF codec: documents written by a word processor (an English and a
// Chinese one, made once and kept in data/), bytes in document and font code
// pages, destinations that never show, broken input that changes nothing,
// and a round trip of our own output.
#include "THostileFilesU.h"
#include "TRtfCodecU.h"
#include "TestSupport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
using TDoc = TRtfCodec::TDocument;

// Binary mode hands the bytes over as stored. A file that cannot be opened gives an empty string
// instead of an error here, which then fails in Parsed, since the codec refuses empty input. The
// name is joined to PLX_PROJECTION_DATA without a separator, so the macro has to end in one.
std::string ReadData(const std::string& name)
{
    std::ifstream in(std::string(PLX_PROJECTION_DATA) + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A failed parse is recorded with EXPECT, because the ASSERT macros need a function returning
// void. The document comes back either way, perhaps empty, so tests that index its paragraphs
// first assert how many there are.
TDoc Parsed(const std::string& rtf)
{
    TDoc d;
    std::string err;
    EXPECT_TRUE(TRtfCodec::Parse(rtf, d, &err)) << err;
    return d;
}

// The run of a paragraph that holds the text.
const TRtfCodec::TRun* RunWith(const TRtfCodec::TParagraph& p, const QString& text)
{
    // The first run that holds the whole text wins; text split over two runs is not found and
    // gives null, which callers must assert on before use. The pointer leads into p.Runs, so the
    // document has to outlive it.
    for (const auto& r : p.Runs)
        if (r.Text.contains(text))
            return &r;
    return nullptr;
}

TEST(Rtf, EnglishDocumentOfAWordProcessor)
{
    const TDoc d = Parsed(ReadData("english.rtf"));
    ASSERT_EQ(d.Paragraphs.size(), 6u);
    // PlainText puts a newline between paragraphs, while a line break inside one stays U+2028.
    // That is why seven visible lines make six paragraphs.
    EXPECT_EQ(d.PlainText(), QString::fromUtf8("Opening of the session\n"
                                               "Bold title and italic words\n"
                                               "underlined then struck out text\n"
                                               "Red Blue Green\n"
                                               "First line\u2028Second line after a break\n"
                                               "Café naïve – €5 «quoted» {braces} back\\slash"));
    using A = TRtfCodec::TAlign;
    const A aligns[] = {A::alLeft, A::alCenter, A::alRight, A::alLeft, A::alLeft, A::alCenter};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(d.Paragraphs[i].Align, aligns[i]) << i;

    const auto* opening = RunWith(d.Paragraphs[0], "Opening");
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->Font, "Liberation Sans");
    EXPECT_EQ(opening->PointSize, 14);
    EXPECT_FALSE(opening->Bold);

    const auto* bold = RunWith(d.Paragraphs[1], "Bold title");
    const auto* italic = RunWith(d.Paragraphs[1], "italic");
    ASSERT_TRUE(bold && italic);
    EXPECT_TRUE(bold->Bold);
    EXPECT_FALSE(bold->Italic);
    EXPECT_EQ(bold->Font, "Liberation Serif");
    EXPECT_EQ(bold->PointSize, 20);
    EXPECT_TRUE(italic->Italic);
    EXPECT_FALSE(italic->Bold);

    // Both runs lie in one paragraph, and each is also checked for the other's attribute, so an
    // underline that is not switched off before the struck out words would show.
    const auto* under = RunWith(d.Paragraphs[2], "underlined");
    const auto* struck = RunWith(d.Paragraphs[2], "struck out");
    ASSERT_TRUE(under && struck);
    EXPECT_TRUE(under->Underline);
    EXPECT_FALSE(under->StrikeOut);
    EXPECT_TRUE(struck->StrikeOut);
    EXPECT_FALSE(struck->Underline);
    EXPECT_EQ(under->Font, "DejaVu Sans Mono");
    EXPECT_EQ(under->PointSize, 10);

    const auto* red = RunWith(d.Paragraphs[3], "Red");
    const auto* blue = RunWith(d.Paragraphs[3], "Blue");
    const auto* green = RunWith(d.Paragraphs[3], "Green");
    ASSERT_TRUE(red && blue && green);
    EXPECT_EQ(red->Color, QColor(255, 0, 0));
    EXPECT_EQ(blue->Color, QColor(0, 0, 255));
    EXPECT_EQ(green->Color, QColor(0, 128, 0));
}

TEST(Rtf, ChineseDocumentOfAWordProcessor)
{
    const TDoc d = Parsed(ReadData("chinese.rtf"));
    ASSERT_EQ(d.Paragraphs.size(), 5u);
    EXPECT_EQ(d.PlainText(), QString::fromUtf8("第十届代表大会第一次会议\n"
                                               "会议议程：审议工作报告\n"
                                               "红色文字 与 蓝色下划线\n"
                                               "删除线，第一行\u2028第二行（换行后）\n"
                                               "Mixed 中文 and English 2024年"));
    // Three characters are enough to find the run; the checks below then hold for that run, not
    // for the whole title.
    const auto* title = RunWith(d.Paragraphs[0], "第十届");
    ASSERT_TRUE(title);
    EXPECT_EQ(d.Paragraphs[0].Align, TRtfCodec::alCenter);
    EXPECT_EQ(title->Font, "SimSun");
    EXPECT_EQ(title->PointSize, 22);
    EXPECT_TRUE(title->Bold);

    const auto* agenda = RunWith(d.Paragraphs[1], "会议议程");
    const auto* review = RunWith(d.Paragraphs[1], "审议");
    ASSERT_TRUE(agenda && review);
    EXPECT_EQ(agenda->Font, "SimHei");
    EXPECT_EQ(agenda->PointSize, 16);
    EXPECT_FALSE(agenda->Italic);
    EXPECT_TRUE(review->Italic);

    EXPECT_EQ(d.Paragraphs[2].Align, TRtfCodec::alRight);
    const auto* red = RunWith(d.Paragraphs[2], "红色文字");
    const auto* blue = RunWith(d.Paragraphs[2], "蓝色下划线");
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->Color, QColor(255, 0, 0));
    EXPECT_FALSE(red->Underline);
    EXPECT_EQ(blue->Color, QColor(0, 0, 255));
    EXPECT_TRUE(blue->Underline);

    const auto* strike = RunWith(d.Paragraphs[3], "删除线");
    ASSERT_TRUE(strike);
    EXPECT_TRUE(strike->StrikeOut);
    EXPECT_EQ(strike->PointSize, 14);
    const auto* mixed = RunWith(d.Paragraphs[4], "中文");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->Font, "Liberation Sans");
}

TEST(Rtf, BytesAreDecodedInTheirCodePage)
{
    struct TCase {
        const char* Name;
        std::string Rtf;
        const char* Text;
    };
    const TCase cases[] = {
        {"document code page 936", "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}", "中文"},
        {"font character set 134 in a 1252 document",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
         "\\f0 caf\\'e9 \\f1 \\'d6\\'d0}",
         "café 中"},
        {"raw 8-bit bytes", "{\\rtf1\\ansi\\ansicpg936 \xd6\xd0\xce\xc4}", "中文"},
        {"unicode with two fallback bytes", "{\\rtf1\\ansi\\ansicpg936\\uc2 \\u20013\\'d6\\'d0\\u25991\\'ce\\'c4!}",
         "中文!"},
        {"unicode with a fallback of one", "{\\rtf1 \\u-3913?x}", "\uF0B7x"},
        {"cyrillic font", "{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\f0 \\'cf\\'f0\\'e8}", "При"},
        {"a byte that decodes to nothing", "{\\rtf1\\ansicpg936 a\\'ffb}", "a\uFFFDb"},
        {"surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", "\U0001F600"},
        {"escaped and named symbols", "{\\rtf1 \\{\\}\\\\\\~\\emdash\\endash\\lquote\\rdblquote\\tab x}",
         "{}\\\u00A0—–‘”\tx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Parsed(c.Rtf).PlainText(), QString::fromUtf8(c.Text));
    }
    // The font name itself is in the font's code page.
    const TDoc d = Parsed(cases[1].Rtf);
    // The document is taken from the table by position: a case inserted before the font character
    // set one would make these checks run on the wrong input.
    ASSERT_FALSE(d.Paragraphs.empty());
    const auto* cjk = RunWith(d.Paragraphs[0], QString::fromUtf8("中"));
    ASSERT_TRUE(cjk);
    EXPECT_EQ(cjk->Font, QString::fromUtf8("宋体"));
}

TEST(Rtf, UnknownControlsAndDestinationsNeverShow)
{
    // Some of these groups carry the \* mark that lets a reader skip them, but \info, \stylesheet,
    // \pict and \header do not, so the codec has to know them by name. Of the field, the
    // instruction is dropped and the result "link" is kept. \bin3 swallows the three bytes "abc"
    // after its delimiting space, which leaves "end". The closing \par adds no newline to the
    // plain text.
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial{\\*\\falt Helvetica};}}"
        "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Secret title}{\\author Someone}}"
        "{\\*\\generator Some Writer 1.0;}{\\*\\unknowndest hidden text}"
        "\\pard\\plain\\s0\\widctlpar\\madeupword12 visible "
        "{\\pict\\wmetafile8\\picw10 0a0b0c0d}"
        "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} "
        "{\\header page header}\\bin3 abcend\\par}";
    EXPECT_EQ(Parsed(rtf).PlainText(), "visible link end");
}

TEST(Rtf, InputThatIsNotRtfOrBrokenLeavesTheDocumentAlone)
{
    const char* bad[] = {"", "plain text", "{\\rtf1 never closed", "{\\rtf1 \\bin99 x}",
                         "{\\rtf1 \\'4", "{\\rtf1 \\u}", "{\\rtf1 {\\b unclosed group}"};
    QTextDocument doc;
    // All the bad inputs share this document, so text that any of them let through before failing
    // would replace "kept" and be seen.
    doc.setPlainText("kept");
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        std::string err;
        EXPECT_FALSE(TRtfCodec::Read(b, doc, &err));
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(doc.toPlainText(), "kept");
    }
    // Anything after the closing brace is not read.
    EXPECT_TRUE(TRtfCodec::Read("  {\\rtf1 fine}\r\n\0\0 junk", doc));
    // The two blanks before the opening brace are accepted too and add no text.
    EXPECT_EQ(doc.toPlainText(), "fine");
    // Nesting to the limit needs no stack of its own.
    EXPECT_TRUE(TRtfCodec::Read(plxhostile::RtfNested(TRtfCodec::kMaxDepth - 1, true), doc));
    EXPECT_EQ(doc.toPlainText(), "deep");
}

// Groups nest at most kMaxDepth deep: deeper ones are refused when they
// open, closed or not, and changes inside groups are undone at their ends
// however deep they lie.
TEST(Rtf, GroupsNestedDeeperThanTheLimitAreRefused)
{
    // Together with the kMaxDepth - 1 case of the test above, this pins the limit from both sides:
    // one level less is read, this one is refused.
    for (bool closed : {true, false}) {
        TDoc d;
        std::string err;
        EXPECT_FALSE(TRtfCodec::Parse(plxhostile::RtfNested(TRtfCodec::kMaxDepth, closed), d, &err));
        // The unclosed variant would fail for its missing braces anyway; the message shows that it
        // was the depth that stopped it.
        EXPECT_NE(err.find("nested deeper than"), std::string::npos) << err;
    }
    // Even steps open a bold group and odd ones an italic group, the first being bold. At x all
    // 5,000 are open inside the outer one, so kMaxDepth must leave room for 5,001. Closing 4,999
    // leaves just the first, so y is bold and not italic; one more brace and " z" is plain, its
    // blank being text. With the leading "a" that makes four runs.
    std::string rtf = "{\\rtf1 a";
    for (int i = 0; i < 5000; ++i)
        rtf += i % 2 ? "{\\i " : "{\\b ";
    rtf += "x";
    for (int i = 0; i < 4999; ++i)
        rtf += "}";
    rtf += "y} z}";
    const TDoc d = Parsed(rtf);
    ASSERT_EQ(d.Paragraphs.size(), 1u);
    const auto& runs = d.Paragraphs[0].Runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].Text, "x");
    EXPECT_TRUE(runs[1].Bold && runs[1].Italic);
    EXPECT_EQ(runs[2].Text, "y");
    EXPECT_TRUE(runs[2].Bold && !runs[2].Italic);
    EXPECT_EQ(runs[3].Text, " z");
    EXPECT_FALSE(runs[3].Bold || runs[3].Italic);
}

// Two fonts of four million characters each, used by 500,000 alternating
// runs: fonts are compared by an id, not by their names, in reading and in
// writing, so this reads and writes back in moments (comparing the names at
// every run boundary took minutes).
TEST(Rtf, LongFontNamesCostNothingPerRun)
{
    const size_t nameChars = 4'000'000, runs = 500'000;
    // A name of four million UTF-16 characters takes 8 MB, so half a million runs can carry one
    // each only because copies of a QString share their data. Code that detaches or rebuilds the
    // name per run would exhaust memory.
    const TDoc d = Parsed(plxhostile::RtfLongFontNames(nameChars, runs));
    ASSERT_EQ(d.Paragraphs.size(), 1u);
    const auto& got = d.Paragraphs[0].Runs;
    ASSERT_EQ(got.size(), runs);
    EXPECT_EQ(got[0].Font.size(), qsizetype(nameChars));
    EXPECT_TRUE(got[0].Font.endsWith('A'));
    EXPECT_TRUE(got[1].Font.endsWith('B'));
    // The runs alternate from index 0, so the last index, 499,999, is odd and belongs to the
    // second font.
    EXPECT_EQ(got[runs - 1].Text, "b");
    const std::string written = TRtfCodec::Write(d);
    const TDoc back = Parsed(written);
    ASSERT_EQ(back.Paragraphs.size(), 1u);
    ASSERT_EQ(back.Paragraphs[0].Runs.size(), runs);
    // One comparison of two separately read names walks through all their characters. Doing it for
    // every run would bring back the very cost this test rules out.
    EXPECT_EQ(back.Paragraphs[0].Runs[runs - 1].Font, got[runs - 1].Font);
}

// What is read is written back as it was: control characters U+0001 to U+001F
// (tab among them) and the paragraph separator U+2029 inside a paragraph.
TEST(Rtf, ControlCharactersAndTheParagraphSeparatorRoundTrip)
{
    const TDoc d = Parsed(plxhostile::RtfControlCharacters());
    // The expected text has 35 characters: a, the 31 control characters, b, U+2029 and c. Line
    // feed and carriage return are among the 31, so here a newline in PlainText is a character and
    // not a paragraph boundary.
    QString want = "a";
    for (char16_t c = 1; c <= 0x1F; ++c)
        want += QChar(c);
    want += "b" + QString(QChar(0x2029)) + "c";
    ASSERT_EQ(d.PlainText(), want);
    const std::string written = TRtfCodec::Write(d);
    EXPECT_EQ(Parsed(written).PlainText(), want) << written;
    // A zero character is no text, however it is given.
    EXPECT_EQ(Parsed("{\\rtf1 a\\'00b\\u0?c}").PlainText(), "abc");
}

// The limits of a caller: more paragraphs or characters than it takes stop
// the reading, and it says so; at the limits everything is read.
TEST(Rtf, ParsingStopsAtTheCallersLimits)
{
    TRtfCodec::TLimits lim;
    lim.Paragraphs = 100;
    lim.Chars = 2000;
    // Chars is the length of each paragraph here, while the limit counts the whole document: 100 x
    // 20 = 2000 just fits, so paragraph ends are not counted, and 99 x 21 = 2079 is refused
    // although both numbers look small. 101 x 1 fails on the paragraphs alone.
    struct {
        size_t Paragraphs, Chars;
        bool Fits;
    } cases[] = {{100, 20, true}, {101, 1, false}, {1, 2000, true}, {1, 2001, false}, {99, 21, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Paragraphs) + " x " + std::to_string(c.Chars));
        TDoc d;
        // One paragraph is there beforehand. A refused parse must leave that 1, and a successful
        // one must replace it: 100 paragraphs, not 101.
        d.Paragraphs.push_back({});
        bool over = false;
        std::string err;
        const bool ok = TRtfCodec::Parse(plxhostile::RtfParagraphs(c.Paragraphs, c.Chars), d, &err, lim, &over);
        EXPECT_EQ(ok, c.Fits) << err;
        // The flag tells a document that is too large from a broken one, which the return value
        // alone cannot do.
        EXPECT_EQ(over, !c.Fits);
        EXPECT_EQ(d.Paragraphs.size(), c.Fits ? c.Paragraphs : 1u) << "a refused parse changes nothing";
    }
}

TEST(Rtf, OwnOutputReadsBackTheSame)
{
    plxtest::EnsureApp();
    QTextDocument doc;
    // Just this document gets the default font; the one read back keeps Qt's own. The run inserted
    // with an empty format names no font, so its font and size are compared across two different
    // defaults.
    doc.setDefaultFont(QFont("DejaVu Sans", 14));
    QTextCursor c(&doc);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centre);
    QTextCharFormat big;
    big.setFontFamilies({QString::fromUtf8("宋体")});
    big.setFontPointSize(28);
    big.setFontWeight(QFont::Bold);
    big.setForeground(QColor(200, 10, 20));
    c.insertText(QString::fromUtf8("第一次会议 {大会}"), big);
    c.insertBlock();
    // insertBlock carries the format of the block before it over to the new one, so the alignment
    // has to be set again after it. The empty last paragraph is therefore right aligned as well,
    // and is compared like the others.
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.setBlockFormat(right);
    QTextCharFormat plain;
    c.insertText(QString::fromUtf8("plain\\text\u2028next line\tafter tab "), plain);
    QTextCharFormat styled;
    styled.setFontItalic(true);
    styled.setFontUnderline(true);
    styled.setFontStrikeOut(true);
    // RTF states sizes in half points, so 9.5 is the whole number 19 and comes back exactly; a
    // size such as 9.3 could not.
    styled.setFontPointSize(9.5);
    c.insertText(QString::fromUtf8("é€\U0001F600"), styled);
    c.insertBlock();   // an empty last paragraph stays

    const std::string rtf = TRtfCodec::Write(doc);
    // The cast matters where char is signed: a byte like 0xD6 would be negative there and pass as
    // less than 0x80.
    for (char ch : rtf)
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80);   // seven-bit RTF

    QTextDocument back;
    ASSERT_TRUE(TRtfCodec::Read(rtf, back));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    const TDoc a = TRtfCodec::Model(doc), b = TRtfCodec::Model(back);
    // The counts are asserted, here and for the runs of each paragraph, because the loops index
    // both models by the sizes of the first.
    ASSERT_EQ(a.Paragraphs.size(), b.Paragraphs.size());
    for (size_t p = 0; p < a.Paragraphs.size(); ++p) {
        EXPECT_EQ(a.Paragraphs[p].Align, b.Paragraphs[p].Align) << p;
        ASSERT_EQ(a.Paragraphs[p].Runs.size(), b.Paragraphs[p].Runs.size()) << p;
        for (size_t r = 0; r < a.Paragraphs[p].Runs.size(); ++r) {
            const auto& x = a.Paragraphs[p].Runs[r];
            const auto& y = b.Paragraphs[p].Runs[r];
            SCOPED_TRACE(x.Text.toStdString());
            EXPECT_EQ(x.Text, y.Text);
            EXPECT_EQ(x.Font, y.Font);
            EXPECT_EQ(x.PointSize, y.PointSize);
            EXPECT_EQ(x.Bold, y.Bold);
            EXPECT_EQ(x.Italic, y.Italic);
            EXPECT_EQ(x.Underline, y.Underline);
            EXPECT_EQ(x.StrikeOut, y.StrikeOut);
            EXPECT_EQ(x.Color, y.Color);
        }
    }
    // Writing what was read gives the same bytes.
    EXPECT_EQ(TRtfCodec::Write(back), rtf);

    // A word processor's document written by us reads back the same.
    const TDoc cn = Parsed(ReadData("chinese.rtf"));
    const TDoc again = Parsed(TRtfCodec::Write(cn));
    EXPECT_EQ(again.PlainText(), cn.PlainText());
}
}
