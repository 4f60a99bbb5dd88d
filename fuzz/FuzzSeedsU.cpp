// Writes the seeds of the fuzz targets, small versions of the inputs that
// once hurt the program, each into <dir>/<target>/:
//   plenvox-fuzz-seeds <dir>
// A target's block below is the place for its seeds; the fuzz script adds
// the word processor's documents of the tests to the rich-text seeds.
#include "TCuSimU.h"
#include "THostileFilesU.h"
#include "TRFCodeUnitU.h"
#include "XlsTestFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Builds small inputs in memory and writes each one under the folder given on the command line, in
// a subfolder named after the target that reads it. Main sets g_Dir first, since Seed() and Book()
// both build their paths from it; after that the five generators are independent of each other.
// Rich text goes out as it is and workbooks go through the test writers, while the three line
// scanners get their streams through Pieces(), which adds the size bytes that their feeding loop
// expects.
fs::path g_Dir;

void Seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    const fs::path dir = g_Dir / target;
    fs::create_directories(dir);
    // Binary mode keeps line ends and NUL bytes as they are. A seed of the same name is replaced,
    // so running the program again is harmless.
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::string Bytes(const std::vector<unsigned char>& v)
{
    // Copies by range, so NUL bytes inside a frame survive; building from a character pointer
    // would stop at the first one.
    return std::string(v.begin(), v.end());
}

// A line's bytes as a scanner target reads them: in pieces of 61 bytes, the
// byte before each piece being its size less one, divided by four.
std::string Pieces(const std::string& stream)
{
    std::string out;
    // FeedScanner() reads 15 as 15 * 4 + 1 = 61 bytes. A stream of 130 bytes becomes pieces of 61,
    // 61 and 8; the last one still says 61, which the reader cuts down to what is left.
    for (size_t off = 0; off < stream.size(); off += 61)
        out += char(15) + stream.substr(off, 61);
    return out;
}

// A workbook written to the target's folder (the package as it is, its
// parts uncompressed, so that the fuzzer can change their XML).
void Book(const std::string& name, plxhostile::TBook book)
{
    const fs::path dir = g_Dir / "fuzz_workbook";
    fs::create_directories(dir);
    // The book is a copy, so the caller's own setting stays as it was.
    book.Compress = false;
    plxhostile::WriteXlsx((dir / name).string(), book);
}

void RichText()
{
    const std::string t = "fuzz_rtf";
    Seed(t, "long_font_names.rtf", plxhostile::RtfLongFontNames(300, 40));
    Seed(t, "deep_groups.rtf", plxhostile::RtfNested(10001, true));
    Seed(t, "unclosed_groups.rtf", plxhostile::RtfNested(3000, false));
    Seed(t, "control_characters.rtf", plxhostile::RtfControlCharacters());
    Seed(t, "paragraphs.rtf", plxhostile::RtfParagraphs(200, 4));
    // One short document touches many features: double-byte text as hex escapes, a Unicode escape
    // with its fallback character, a table of fonts and one of colours, and a \* group that a
    // reader may skip if it does not know it.
    Seed(t, "formats.rtf",
         "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1 Arial;}}"
         "{\\colortbl;\\red255\\green0\\blue0;}\\pard\\qc{\\f0\\fs36\\b\\cf1 \\'b4\\'f3\\'bb\\'e1}\\line "
         "{\\f1\\i\\ul\\strike \\u8364?\\tab x}{\\*\\unknown skipped}\\dbch\\af0\\afs28 y\\par}");
}

void Workbooks()
{
    using namespace plxhostile;
    const std::vector<std::string> head = {"座位ID", "设备ID", "标题", "备注"};
    std::string rows = InlineRow(1, head);
    for (int r = 2; r <= 6; ++r) {
        const std::string n = std::to_string(r);
        // Row 4 repeats the seat number 2 of row 2, so the seeds include a duplicate key. Column C
        // points every row at shared string 0, the long one.
        rows += "<row r=\"" + n + "\">" + NumberCell("A" + n, r == 4 ? "2" : n) + InlineCell("B" + n, n) +
                SharedCell("C" + n, 0) + "</row>";
    }
    TBook seats;
    // Row 9 follows row 6 directly and fills only column D, which gives a gap in the rows and a
    // row without a key.
    seats.Sheets = {{"sheet1", rows + "<row r=\"9\">" + InlineCell("D9", "only a note") + "</row>"}};
    // The second entry mixes a rich run with a phonetic run; no cell refers to it, but a reader of
    // the table still has to get past it.
    seats.SharedStrings = "<si><t>" + std::string(400, 't') + "</t></si><si><r><t>rich</t></r><rPh><t>x</t></rPh></si>";
    Book("seats_shared_text.xlsx", seats);

    TBook styles;
    // Style indexes count from zero, so 63 is the last of 64.
    styles.Sheets = {{"sheet1", "<row r=\"1\"><c r=\"A1\" s=\"63\"><v>45293</v></c><c r=\"B1\" s=\"1\"><v>0.5</v></c></row>"}};
    styles.Styles = StylesWithOneLongFormat(64, 200);
    Book("many_styles.xlsx", styles);

    TBook dates;
    dates.Date1904 = true;
    // With the 1904 date system a serial is 1,462 lower than with the 1900 one: 43831 here is the
    // same day as 45293 there, 2 January 2024, which B1 spells out as ISO text. D1 holds an
    // escaped carriage return.
    dates.Sheets = {{"sheet1", "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>43831</v></c><c r=\"B1\" t=\"d\"><v>2024-01-02T10:30:00</v></c>"
                               "<c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"str\"><v>a_x000D_b</v></c></row>"}};
    // Style 1, which A1 uses, has the built-in date format 14; the custom format 164 is declared
    // but no style selects it.
    dates.Styles = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"[h]:mm;@\"/></numFmts>"
                   "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
    Book("dates_1904.xlsx", dates);

    TBook sheets;
    // The two names differ only in case. XFD is the last column the format allows, number 16,384,
    // far from the three cells before it.
    sheets.Sheets = {{"Sheet1", InlineRow(1, {"x"})}, {"sheet1", InlineRow(3, {"far", "", "y"}) + InlineCell("XFD3", "z")}};
    sheets.ListedSheets = 40;
    Book("many_sheets.xlsx", sheets);

    // WriteXls() is given a bare path, so the folder is made here, as Seed() and Book() do for
    // theirs.
    fs::create_directories(g_Dir / "fuzz_legacy_workbook");
    rtest::WriteXls((g_Dir / "fuzz_legacy_workbook" / "legacy.xls").string(), "sheet1",
                    {{"座位ID", "设备ID"}, {"0001", "1"}, {"0002", "2"}, {"0002", std::string(300, 't')}});
}

void CentralUnitLine()
{
    const std::string t = "fuzz_cu_scanner";
    Seed(t, "noisy_presses", Pieces(Bytes(TCuSim::NoisyVotePresses(1, 40, 16, nullptr))));
    std::string frames;
    for (const auto& f : {TCuSim::UnitFrame(0x03, 7, 3), TCuSim::UnitFrame(0x12, 263, 5), TCuSim::Frame(0, 0, 3),
                          TCuSim::UnitFrame(0x03, 0x234, 2), TCuSim::Frame(0, 0x0E, 0), TCuSim::Frame(3, 1, 0),
                          TCuSim::UnitFrame(0x03, 0x123, 5), TCuSim::Frame(0, 0, 2), TCuSim::Frame(2, 0, 1),
                          TCuSim::Frame(2, 3, 0x10), TCuSim::Frame(2, 2, 0), TCuSim::Frame(2, 1, 0),
                          TCuSim::UnitFrame(0x11, 7, 0), TCuSim::UnitFrame(0x11, 12, 0x0B), TCuSim::Frame(0x11, 0xFB, 0xD2),
                          TCuSim::UnitFrame(0x11, 7, 1), TCuSim::UnitFrame(0x11, 7, 2), TCuSim::UnitFrame(0x11, 7, 3),
                          TCuSim::Frame(0, 0x31, 0x45), TCuSim::Frame(0x16, 1, 0), TCuSim::Frame(1, 0, 0x23),
                          TCuSim::Frame(1, 0x41, 0x32), TCuSim::Frame(2, 7, 0), TCuSim::UnitFrame(0x11, 7, 7),
                          TCuSim::UnitFrame(0x11, 7, 8)})
        frames += Bytes(f);
    Seed(t, "every_frame", Pieces(frames));
    // The length is given because the text holds NUL bytes; without it the string would end after
    // 13 bytes. Of the five runs that begin with \xFE, only the second ends in \xFC.
    Seed(t, "cut_frames", Pieces(std::string("\xFE\x12\x35\xFE\x12\x35\x07\xFC\xFE\x03\x03\xFE\x11\x00\x07\x00\xFE", 17)));
}

// A door terminal's answers and sign-ins, whole, cut and among noise.
void DoorLine()
{
    const std::string t = "fuzz_door_scanner";
    // Five characters and 25 NUL bytes make a field of 30 bytes.
    const std::string id = std::string("M0001") + std::string(25, '\0');
    const std::string every = "FIN_STARTSIGN" "FIN_CONTISIGN" "FIN_ONLINE" "FIN_ENDSIGN" "DB_NEWSIGN" + id +
                              "ACK_DOWNLOAD_DB" "FIN_CREATEDB" "FIN_PACK_DB" + std::string("\0\x01", 2) +
                              "FIN_DOWNLOADFIN_DB" "FIN_PHOTO_NUM" "FIN_CREATEPIC" "FIN_PACK_PIC" +
                              std::string("\x01\x02", 2) + "FIN_DOWNLOADFIN_PIC" "FIN_ALLPHOTO_FIN";
    Seed(t, "every_token", Pieces(every));
    // The first token breaks off where the next begins, the pack token has one byte after it
    // instead of two, and the sign-in has two bytes of its 30. The literals are split because a
    // hex escape would otherwise swallow the D, B or F that follows.
    Seed(t, "cut_tokens", Pieces("FIN_STARFIN_PACK_DB\x01" "DB_NEWSIGN\xb6\xab" "FIN_ONLINEFIN_"));
    // The run of F ends right against the first real token, so a false start must not cost the
    // scanner the true one.
    Seed(t, "noise", Pieces(std::string("\0\xff\x10" "FIN_xDB_NEWSIGN", 18) + std::string(40, 'F') + every));
}
}

// The card reader's replies: every status, cards with their CRC and one
// without, cut and among noise.
void CardLine()
{
    const std::string t = "fuzz_card_scanner";
    auto frame = [](const auto& bytes) { return std::string(bytes.begin(), bytes.end()); };
    auto card = [](const std::string& number, bool goodCrc) {
        std::string f(TRFCodeUnit::kCardHead.begin(), TRFCodeUnit::kCardHead.end());
        f += number;
        // The CRC covers the head and the number together, and so is taken before its own bytes
        // are added.
        std::uint16_t crc = TRFCodeUnit::Crc16(reinterpret_cast<const unsigned char*>(f.data()), f.size());
        // Flips the lowest bit of both CRC bytes, so neither can match: 0x1234 becomes 0x1335.
        if (!goodCrc)
            crc ^= 0x0101;
        // Low byte first: 0x1234 goes out as 34, then 12.
        f += char(crc & 0xFF);
        f += char(crc >> 8);
        return f;
    };
    const std::string a = card(std::string("\x12\x34\x56\x78\x9A\xBC\xDE\xF0", 8), true);
    // The explicit length keeps the zero bytes; without it the number would be one byte long.
    const std::string b = card(std::string("\x0D\x00\x00\x00\x04\x00\x0E\x2C", 8), true);
    const std::string every = frame(TRFCodeUnit::kStatus0E) + frame(TRFCodeUnit::kStatus00) +
                              frame(TRFCodeUnit::kStatus0A) + frame(TRFCodeUnit::kStatus0B) + a + b;
    Seed(t, "every_reply", Pieces(every));
    // The good card comes straight after the bad one, so dropping the first must not lose the
    // second.
    Seed(t, "bad_crc", Pieces(card(std::string(8, '\x55'), false) + a));
    // Nine bytes of a card and three of a status run into whole replies, so the scanner has to
    // find its place again twice.
    Seed(t, "cut_frames", Pieces(a.substr(0, 9) + frame(TRFCodeUnit::kStatus00).substr(0, 3) + every));
    Seed(t, "noise", Pieces(std::string("\x0D\x00\x00\xFF\x04\x00\x0E\x00\x00", 9) + std::string(40, '\x0D') + every));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    // Must come before the generators. The folder need not exist, as create_directories() makes
    // its parents too; if it cannot, it throws and the program ends.
    g_Dir = argv[1];
    RichText();
    Workbooks();
    CentralUnitLine();
    DoorLine();
    CardLine();
    return 0;
}
