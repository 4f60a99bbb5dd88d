// The workbook and document file layers: what the writer puts in a .xlsx
// comes back from the reader unchanged; the reader copes with the forms other
// producers use, and refuses damaged or foreign files with a reason.
#include "ReportsTestUtil.h"
#include "TDocxWriterU.h"
#include "TXlsReaderU.h"
#include "TXlsSheetU.h"
#include "TXlsxReaderU.h"
#include "TXlsxWriterU.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <thread>
#include <vector>

using rtest::ReadZipPart;
using rtest::WriteZip;

TEST(XlsxFiles, WrittenTextsComeBackExactly)
{
    plxtest::TTempDir dir;
    const std::string path = dir.File("book.xlsx");
    // Most of these would be altered by a writer or reader that guessed at numbers: "0001" would
    // lose its zeros, "1.50" its last digit, and "1e5" could turn into 100000. "x_x0041_y"
    // contains what the format reads as an escaped character, so without escaping on the way out
    // it would come back as "xAy". The last literal is split because "\x01cd" would be taken as
    // one longer hex escape. That entry must stay last, since the comparison loop below leaves it
    // out.
    const std::vector<std::string> texts = {
        "0001", "000", "123456789012", "1.50", "代表编号", "A&B <c> \"d\" 'e'", "  padded  ",
        "line1\nline2", "x_x0041_y", "0x1F", "-0", "1e5", "ab\x01" "cd"};
    {
        // The block ends the writer's life before the reader opens the same path.
        TXlsxWriter w(path);
        ASSERT_TRUE(w.AddSheet());
        // Rows and columns count from zero, so the texts go down the third column and leave the
        // first free for the numbers.
        for (size_t i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(w.WriteText(int(i), 2, texts[i]));
        ASSERT_TRUE(w.WriteNumber(0, 0, 42));
        // 0.1 has no exact binary form. It must still read back as "0.1", not with the trailing
        // digits of the stored double.
        ASSERT_TRUE(w.WriteNumber(1, 0, 0.1));
        ASSERT_TRUE(w.WriteText(2, 0, ""));
        ASSERT_TRUE(w.Close()) << w.Error();
    }
    TXlsxReader r;
    ASSERT_TRUE(r.Open(path)) << r.Error();
    ASSERT_EQ(r.SheetNames().size(), 1u);
    EXPECT_EQ(r.SheetNames()[0], "Sheet1");
    // The lookup ignores case and returns a zero-based index, the same kind of index ReadSheet
    // takes.
    EXPECT_EQ(r.FindSheet("sheet1"), 0);
    TXlsSheet s;
    ASSERT_TRUE(r.ReadSheet(0, s)) << r.Error();
    // The bound stops one short of the end because the last text does not come back unchanged; it
    // has its own check below.
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        EXPECT_EQ(s.Cell(i, 2), texts[i]) << "row " << i;
    EXPECT_EQ(s.Cell(texts.size() - 1, 2), "abcd");   // the control character is dropped
    EXPECT_EQ(s.Cell(0, 0), "42");
    EXPECT_EQ(s.Cell(1, 0), "0.1");
    EXPECT_EQ(s.Cell(2, 0), "");
    // Asking for a cell outside the filled area gives an empty string, so callers need no range
    // check of their own.
    EXPECT_EQ(s.Cell(99, 99), "");
}

TEST(XlsxFiles, RowHeightsAndColumnWidthsAreInTheSheet)
{
    plxtest::TTempDir dir;
    const std::string path = dir.File("geo.xlsx");
    TXlsxWriter w(path);
    w.AddSheet();
    w.SetRowHeight(0, 20);
    w.SetRowHeight(1, 16);
    // The arguments are first column, last column and width, counted from zero, so 0 to 16 appears
    // in the XML as min 1 and max 17. The stored width is larger than the 10 asked for because the
    // cell padding is added; the check below matches only its leading digits.
    w.SetColumnWidth(0, 16, 10);
    w.WriteText(0, 0, "h");
    w.WriteText(1, 0, "v");
    ASSERT_TRUE(w.Close());
    std::string xml = ReadZipPart(path, "xl/worksheets/sheet1.xml");
    EXPECT_NE(xml.find("<col min=\"1\" max=\"17\" width=\"10.7"), std::string::npos) << xml;
    // The match is on literal text, so it also depends on the attribute order the library writes.
    // Row 0 of the call is r="1" in the file.
    EXPECT_NE(xml.find("<row r=\"1\" spans=\"1:1\" ht=\"20\" customHeight=\"1\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<row r=\"2\" spans=\"1:1\" ht=\"16\" customHeight=\"1\""), std::string::npos) << xml;
}

TEST(XlsxFiles, CloseReportsAFolderThatCannotBeWritten)
{
    plxtest::TTempDir dir;
    TXlsxWriter w(dir.File("no/such/folder/book.xlsx"));
    w.AddSheet();
    w.WriteText(0, 0, "x");
    // The results of the earlier calls are ignored on purpose: it is Close that has to report the
    // failure and leave a text in Error.
    EXPECT_FALSE(w.Close());
    EXPECT_FALSE(w.Error().empty());
}

// Workbooks closed on many threads at once, as the workers close a report
// and a delegate export: each is complete and stamped with a creation time
// of its own close in UTC. (The library stamps it through gmtime()'s shared
// buffer; run under ThreadSanitizer, closes that overlap are reported.)
TEST(XlsxFiles, WorkbooksClosedOnManyThreadsAtOnceKeepTheirCreationTime)
{
    plxtest::TTempDir dir;
    constexpr int kThreads = 8, kEach = 6;
    // Both the clock readings and the stamps are in whole seconds, so the comparisons at the end
    // include equality. A workbook closed within the same second as this reading still passes.
    const std::time_t before = std::time(nullptr);
    std::vector<std::thread> threads;
    std::atomic<int> closed{0};
    // The thread number is captured by value because the loop changes t while earlier threads are
    // still running. The rest is captured by reference and outlives the threads, which are joined
    // below.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Thread and round number together give each writer its own file, so what the
                // threads share is the library's state and not a path.
                TXlsxWriter w(dir.File("book" + std::to_string(t) + "-" + std::to_string(i) + ".xlsx"));
                w.AddSheet();
                w.WriteText(0, 0, "t" + std::to_string(t));
                // Threads only count their successes, and the total is asserted after the joins: 8
                // threads with 6 books each must give 48. A fatal assertion inside the lambda
                // would only leave the lambda.
                if (w.Close())
                    ++closed;
            }
        });
    for (std::thread& t : threads)
        t.join();
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(closed.load(), kThreads * kEach);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i) {
            const std::string path = dir.File("book" + std::to_string(t) + "-" + std::to_string(i) + ".xlsx");
            const std::string core = ReadZipPart(path, "docProps/core.xml");
            const std::string open = "<dcterms:created xsi:type=\"dcterms:W3CDTF\">";
            const size_t at = core.find(open);
            ASSERT_NE(at, std::string::npos) << core;
            // Zeroed first, since strptime sets just the fields its format names.
            std::tm tm{};
            const char* end = strptime(core.c_str() + at + open.size(), "%Y-%m-%dT%H:%M:%SZ", &tm);
            ASSERT_NE(end, nullptr) << core;
            // The trailing Z was matched as a plain letter, so the fields have to be read as UTC.
            // mktime would apply the local zone and, at UTC+8, put the stamp eight hours before
            // the lower bound.
            const std::time_t stamped = timegm(&tm);
            EXPECT_GE(stamped, before) << path;
            EXPECT_LE(stamped, after) << path;
        }
}

// A workbook as other producers write it: inline strings, rich-text and
// phonetic runs in shared strings, prefixed element names, cells and rows
// without references, formula results, booleans, a second sheet.
TEST(XlsxFiles, ReaderTakesTheFormsOtherProducersUse)
{
    plxtest::TTempDir dir;
    const std::string path = dir.File("foreign.xlsx");
    std::map<std::string, std::string> parts;
    // The content types list no parts, so the reader has to find the workbook by following
    // relationships.
    parts["[Content_Types].xml"] = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    parts["_rels/.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"book/main.xml\"/>"
        "</Relationships>";
    // One target is relative to the folder of main.xml and the other starts at the package root.
    // They must resolve to book/s/one.xml and book/s/two.xml.
    parts["book/_rels/main.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"a\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"s/one.xml\"/>"
        "<Relationship Id=\"b\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/book/s/two.xml\"/>"
        "<Relationship Id=\"c\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"strings.xml\"/>"
        "</Relationships>";
    // Sheet order and relationship order are crossed: the first sheet, "Data", uses id b and so
    // two.xml, while "SHEET1" uses id a and so one.xml. A reader that paired them by position
    // would return the wrong sheet.
    parts["book/main.xml"] =
        "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><x:sheets>"
        "<x:sheet name=\"Data\" sheetId=\"1\" r:id=\"b\"/><x:sheet name=\"SHEET1\" sheetId=\"2\" r:id=\"a\"/>"
        "</x:sheets></x:workbook>";
    // Cells refer to these by position from zero. Entry 1 joins its two runs to "rich text" and
    // leaves out the phonetic run; in entry 2 the escape _x000D_ stands for a carriage return.
    parts["book/strings.xml"] =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>plain</t></si>"
        "<si><r><t>rich</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> text</t></r><rPh><t>ignored</t></rPh></si>"
        "<si><t>a_x000D_b</t></si>"
        "</sst>";
    // The second row has no number and follows row 1, and its cells fill columns 0 to 4 in turn.
    // The third row jumps to r="5", index 4, where B5 and D5 land in columns 1 and 3. In the first
    // row C1 skips a column, so position in the XML is not enough to place a cell.
    parts["book/s/one.xml"] =
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
        "<x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c><x:c r=\"C1\" t=\"s\"><x:v>1</x:v></x:c></x:row>"
        "<x:row><x:c t=\"inlineStr\"><x:is><x:t>inline</x:t></x:is></x:c><x:c><x:v>12345678901234567</x:v></x:c>"
        "<x:c t=\"b\"><x:v>1</x:v></x:c><x:c t=\"str\"><x:f>A1</x:f><x:v>formula</x:v></x:c><x:c t=\"s\"><x:v>2</x:v></x:c></x:row>"
        "<x:row r=\"5\"><x:c r=\"B5\" t=\"s\"><x:v>99</x:v></x:c><x:c r=\"D5\"><x:v>2.5</x:v></x:c></x:row>"
        "</x:sheetData></x:worksheet>";
    parts["book/s/two.xml"] =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>other</t></is></c></row></sheetData></worksheet>";
    ASSERT_TRUE(WriteZip(path, parts));

    TXlsxReader r;
    ASSERT_TRUE(r.Open(path)) << r.Error();
    ASSERT_EQ(r.SheetNames(), (std::vector<std::string>{"Data", "SHEET1"}));
    int idx = r.FindSheet("sheet1");
    ASSERT_EQ(idx, 1);
    TXlsSheet s;
    ASSERT_TRUE(r.ReadSheet(idx, s)) << r.Error();
    EXPECT_EQ(s.Cell(0, 0), "plain");
    EXPECT_EQ(s.Cell(0, 2), "rich text");
    EXPECT_EQ(s.Cell(1, 0), "inline");
    // Between 2^53 and 2^54 doubles are two apart, so the odd number ending in 567 falls midway
    // between two of them and rounds to the even one, ending in 568.
    EXPECT_EQ(s.Cell(1, 1), "12345678901234568");   // as the stored double reads
    EXPECT_EQ(s.Cell(1, 2), "TRUE");
    EXPECT_EQ(s.Cell(1, 3), "formula");
    EXPECT_EQ(s.Cell(1, 4), "a\rb");
    EXPECT_EQ(s.Cell(4, 1), "");                     // a shared-string index out of range
    EXPECT_EQ(s.Cell(4, 3), "2.5");
    TXlsSheet t;
    // Sheets can be read in any order from one open reader; this one comes after the sheet behind
    // it.
    ASSERT_TRUE(r.ReadSheet(0, t));
    EXPECT_EQ(t.Cell(0, 0), "other");
}

TEST(XlsxFiles, DamagedAndForeignFilesAreRefusedWithAReason)
{
    plxtest::TTempDir dir;
    // A real workbook cut short.
    const std::string good = dir.File("good.xlsx");
    {
        TXlsxWriter w(good);
        w.AddSheet();
        for (int i = 0; i < 500; ++i)
            w.WriteText(i, 0, "row " + std::to_string(i));
        ASSERT_TRUE(w.Close());
    }
    std::ifstream in(good, std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the whole file is taken. Binary mode on
    // the stream keeps the bytes as they are.
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    struct TCase {
        const char* Name;
        std::string Content;
        bool Zip;
    };
    // XOR with a nonzero value changes each byte it touches, while the length and the zip
    // directory at the end stay as they were. The damage therefore sits in the entries near the
    // start. The truncated case is the opposite: its first half is intact, but the directory is
    // gone.
    std::string corrupted = bytes;
    for (size_t i = 200; i < 400 && i < corrupted.size(); ++i)
        corrupted[i] = char(corrupted[i] ^ 0x5A);
    const TCase cases[] = {
        {"truncated.xlsx", bytes.substr(0, bytes.size() / 2), true},
        {"corrupted.xlsx", corrupted, true},
        {"text.xlsx", "just some text, not a workbook", false},
        {"empty.xlsx", "", false},
    };
    for (const auto& c : cases) {
        std::string p = dir.File(c.Name);
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // before the reader opens it.
        std::ofstream(p, std::ios::binary) << c.Content;
        TXlsxReader r;
        TXlsSheet s;
        // Either step may be the one that refuses, depending on where the damage shows. ReadSheet
        // is not called after a failed Open, and the reason must be in Error both ways.
        bool ok = r.Open(p) && r.ReadSheet(0, s);
        EXPECT_FALSE(ok) << c.Name;
        EXPECT_FALSE(r.Error().empty()) << c.Name;
    }
    // A zip that is no workbook.
    std::string zipOnly = dir.File("other.zip");
    // The archive itself is valid, so the message has to name the missing workbook and not a
    // broken zip.
    ASSERT_TRUE(WriteZip(zipOnly, {{"readme.txt", "hello"}}));
    TXlsxReader r;
    EXPECT_FALSE(r.Open(zipOnly));
    EXPECT_NE(r.Error().find("not a workbook"), std::string::npos) << r.Error();
    EXPECT_FALSE(r.Open(dir.File("missing.xlsx")));
}

TEST(XlsxFiles, SniffingGoesByContentNotName)
{
    plxtest::TTempDir dir;
    std::string x = dir.File("named.xls");   // an .xlsx under an .xls name
    {
        TXlsxWriter w(x);
        w.AddSheet();
        ASSERT_TRUE(w.Close());
    }
    std::string o = dir.File("named.xlsx");
    // The compound-file signature is padded with 504 zero bytes to 512, the size of such a file's
    // header.
    std::ofstream(o, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(504, '\0');
    std::string t = dir.File("plain.xlsx");
    std::ofstream(t) << "hello";
    EXPECT_EQ(plxsheet::SniffFile(x), plxsheet::TFileKind::Xlsx);
    EXPECT_EQ(plxsheet::SniffFile(o), plxsheet::TFileKind::Xls);
    EXPECT_EQ(plxsheet::SniffFile(t), plxsheet::TFileKind::Unknown);
    // A path with no file behind it has its own result, distinct from a file of an unrecognised
    // kind.
    EXPECT_EQ(plxsheet::SniffFile(dir.File("none")), plxsheet::TFileKind::Missing);
    // The compound-file header alone is no readable workbook.
    TXlsReader r;
    EXPECT_FALSE(r.Open(o));
    EXPECT_FALSE(r.Error().empty());
}

TEST(DocxFiles, PackageHoldsTheBodyAndEscapesText)
{
    plxtest::TTempDir dir;
    const std::string path = dir.File("doc.docx");
    TDocxWriter d;
    // SetBody takes ready markup, so plain text has to go through Escape first. Byte 01 is not
    // allowed in XML 1.0 and FF cannot occur in UTF-8; the expected text below shows both dropped.
    d.SetBody("<w:p><w:r><w:t>" + TDocxWriter::Escape("a<b>&\"c\" 中文\x01\xFF") + "</w:t></w:r></w:p>");
    ASSERT_TRUE(d.Save(path)) << d.Error();
    std::string doc = ReadZipPart(path, "word/document.xml");
    EXPECT_NE(doc.find("<w:t>a&lt;b&gt;&amp;&quot;c&quot; 中文</w:t>"), std::string::npos) << doc;
    // The package names the body part twice, with a leading slash in the content types and
    // relative to the root in the relationships. Word needs both to find it.
    EXPECT_NE(ReadZipPart(path, "[Content_Types].xml").find("/word/document.xml"), std::string::npos);
    EXPECT_NE(ReadZipPart(path, "_rels/.rels").find("word/document.xml"), std::string::npos);
    TDocxWriter bad;
    EXPECT_FALSE(bad.Save(dir.File("no/folder/doc.docx")));
    EXPECT_FALSE(bad.Error().empty());
}
