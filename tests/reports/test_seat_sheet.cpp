// The seat export and the seat import: the seat sheet written from L12 and
// read back, the coded values both ways, the import's failures leaving L12
// as it was, and the seat-import progress window.
#include "ReportCodesU.h"
#include "ReportsFixture.h"
#include "THostileFilesU.h"
#include "TExcelConU.h"
#include "TFRM_SeatImportProcU.h"
#include "TMsgBoxU.h"
#include "TOneSeatU.h"
#include "TPlxGaugeU.h"
#include "TReportTextU.h"
#include "TSeatImportOptU.h"
#include "TSeatRowsU.h"
#include "TSeatSheetU.h"
#include "TSeatsHandlersU.h"
#include "TSqlQueryU.h"
#include "TTextBufferU.h"
#include "TWndRegistryU.h"
#include "TXlsxReaderU.h"
#include "TXlsxWriterU.h"
#include "VaruU.h"

#include <QCoreApplication>

#include <fstream>

using namespace plxreports;

namespace {
const int kSeatsReloaded = 0x81BE;

TOneSeat Seat(const std::string& id, const std::string& unit, int kind)
{
    TOneSeat s(kind);
    s.L001 = id;
    s.L002 = unit;
    return s;
}
}

class SeatSheet : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        m_SeatImport = new TSeatImportOpt();
        g_SeatImportOpt = m_SeatImport;
        for (auto* s : {&m_ExportSink, &m_ImportSink, &m_EditorSink})
            s->reset(new plxtest::TMsgSink());
        m_ImportSink->OnMsg = [](TWinMsgEvent& m) {
            if (m.Msg == kSeatImportFailed) {
                // keep the text, free the buffer as the window does
                std::string* t = new std::string(TextOfBuffer(m.WParam));
                FreeTextBuffer(m.WParam);
                m.WParam = WPARAM(t);
            }
        };
        plxwnd::Register(W_ExcelSeatSaveProc, m_ExportSink.get());
        plxwnd::Register(W_SeatImportProc, m_ImportSink.get());
        plxwnd::Register(W_FieldArrange, m_EditorSink.get());
    }
    void TearDown() override
    {
        ReportsFixture::TearDown();   // the workers end first
        for (const auto& m : m_ImportSink->Received())
            if (m.Msg == kSeatImportFailed)
                delete reinterpret_cast<std::string*>(m.WParam);
        plxwnd::Unregister(W_ExcelSeatSaveProc, m_ExportSink.get());
        plxwnd::Unregister(W_SeatImportProc, m_ImportSink.get());
        plxwnd::Unregister(W_FieldArrange, m_EditorSink.get());
        g_SeatImportOpt = nullptr;
        delete m_SeatImport;
    }

    void StoreSeats(const TSeatVector& seats)
    {
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        q.SetSQL("begin");
        q.ExecSQL();
        q.Close();
        q.ClearSQL();
        q.SetSQL("delete from L12");
        q.ExecSQL();
        for (const auto& s : seats) {
            q.Close();
            q.ClearSQL();
            q.SetSQL(TSeatRows::InsertSql());
            TSeatRows::Bind(q, s);
            q.ExecSQL();
        }
        q.Close();
        q.ClearSQL();
        q.SetSQL("commit");
        q.ExecSQL();
    }
    TSeatVector StoredSeats()
    {
        TSqlQuery q;
        q.SetConnectionString(m_ProjectFile);
        q.SetSQL(TSeatRows::SelectAll());
        q.Open();
        return TSeatRows::Read(q);
    }
    TXlsSheet ReadBack(const std::string& file)
    {
        TXlsxReader r;
        TXlsSheet sheet;
        EXPECT_TRUE(r.Open(file)) << r.Error();
        EXPECT_TRUE(r.ReadSheet(0, sheet)) << r.Error();
        return sheet;
    }
    // Queues a start code with a text buffer, as the progress windows do.
    void Start(int code, const std::string& text)
    {
        ASSERT_EQ(m_Queue->PutMsg(code, reinterpret_cast<std::uintptr_t>(NewTextBuffer(text))), 1);
    }
    std::string ImportFailure()
    {
        for (const auto& m : m_ImportSink->Received())
            if (m.Msg == kSeatImportFailed)
                return *reinterpret_cast<std::string*>(m.WParam);
        return std::string();
    }
    void WriteSeatSheet(const std::string& path, const std::vector<std::vector<std::string>>& rows,
                        std::vector<std::string> headers = TSeatSheet::Headers())
    {
        WriteSheet(path, headers, rows);
    }

    TSeatImportOpt* m_SeatImport = nullptr;
    std::unique_ptr<plxtest::TMsgSink> m_ExportSink, m_ImportSink, m_EditorSink;
};

// Every coded value is written as its text, "any other" values included,
// texts stay text with their leading zeros, integers are numbers.
TEST_F(SeatSheet, ExportWritesEverySeatInIdOrderWithCodedTexts)
{
    TOneSeat a = Seat("0012", "0012", 2);   // interpreter: the chairman text
    a.L004 = "  主席 A  ";
    a.L005 = 1;
    a.L006 = 0;
    a.L007 = 1;
    a.L008 = 5;        // no such state: normal
    a.L013 = -20;
    a.L014 = 35;
    a.L024 = 2;        // only 1 is yes
    a.L025 = 1;
    a.L026 = 1;
    a.L027 = 1;
    a.L028 = 0xFFFFFF;
    a.L029 = 255;
    a.L033 = 0;
    TOneSeat b = Seat("0002", "7", 1);
    b.L008 = 3;
    b.L033 = 2;
    TOneSeat c = Seat("10", "8", 0);
    c.L008 = 0;
    c.L033 = 7;
    StoreSeats({a, b, c});

    const std::string file = m_Dir.File("seats.xlsx");
    Start(kExportSeats, file);
    ASSERT_TRUE(m_ExportSink->WaitFor(kExportSeats + 3));
    // Row codes are relayed by other workers and may arrive after the done code.
    EXPECT_TRUE(plxtest::WaitUntil([&] { return m_ExportSink->CountOf(kExportSeats + 2) == 3; }));
    const auto received = m_ExportSink->Received();
    const auto done = std::find_if(received.begin(), received.end(),
                                   [](const auto& m) { return m.Msg == kExportSeats + 3; });
    ASSERT_NE(done, received.end());
    EXPECT_EQ(done->WParam, 0u);

    TXlsSheet s = ReadBack(file);
    ASSERT_EQ(s.RowCount(), 4u);
    EXPECT_EQ(s.RowTexts(0), TSeatSheet::Headers());
    EXPECT_EQ(s.Cell(0, 0), "ID");
    EXPECT_EQ(s.Cell(0, 27), "文字位置");
    EXPECT_EQ(s.Cell(1, 0), "0002");   // text order of L001
    EXPECT_EQ(s.Cell(2, 0), "0012");
    EXPECT_EQ(s.Cell(3, 0), "10");
    const std::vector<std::string> rowA = {
        "0012", "0012", "主席机", "主席 A", "姓名", "否", "是", "正常", "", "", "", "", "-20", "35", "60", "60",
        "宋体", "10", "否", "是", "是", "是", "16777215", "255", "16777215", "16777215", "16777215", "左"};
    EXPECT_EQ(s.RowTexts(2), rowA);
    EXPECT_EQ(s.Cell(1, 2), "代表机");
    EXPECT_EQ(s.Cell(1, 7), "请求");
    EXPECT_EQ(s.Cell(1, 27), "右");
    EXPECT_EQ(s.Cell(3, 7), "禁用");
    EXPECT_EQ(s.Cell(3, 27), "中");
}

// What the export writes the import gives back (the pictures excepted,
// which the sheet does not carry, and the interpreter kind, which has no
// text of its own).
TEST_F(SeatSheet, ImportOfAnExportGivesBackThePlan)
{
    TSeatVector seats;
    for (int i = 0; i < 300; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "%04d", i + 1);
        TOneSeat s = Seat(id, std::to_string(i + 1), i % 2);
        s.L004 = "座位 " + std::to_string(i);
        s.L005 = i % 3 == 0;
        s.L006 = i % 4 != 0;
        s.L007 = i % 5 == 0;
        s.L008 = i % 5;
        s.L009 = std::to_string(i);
        s.L010 = "A";
        s.L011 = std::to_string(i / 20);
        s.L012 = std::to_string(i % 20);
        s.L013 = (i / 20) * 62 - 3;
        s.L014 = (i % 20) * 62;
        s.L015 = 60 + i % 3;
        s.L016 = 55;
        s.L022 = "宋体";
        s.L023 = 9 + i % 4;
        s.L024 = i % 2;
        s.L025 = i % 3 == 1;
        s.L026 = i % 7 == 1;
        s.L027 = i % 11 == 1;
        s.L028 = i * 1000;
        s.L032 = 0x00FF00;
        s.L033 = i % 3;
        s.L018 = "BM-picture";
        seats.push_back(s);
    }
    StoreSeats(seats);
    const std::string file = m_Dir.File("plan.xlsx");
    Start(kExportSeats, file);
    ASSERT_TRUE(m_ExportSink->WaitFor(kExportSeats + 3));

    StoreSeats({Seat("9999", "1", 0)});
    Start(kSeatImportStart, file);
    ASSERT_TRUE(m_ImportSink->WaitFor(kSeatImportDone));
    ASSERT_TRUE(m_EditorSink->WaitFor(kSeatsImported));
    ASSERT_TRUE(m_EditorSink->WaitFor(kSeatsReloaded));
    EXPECT_EQ(ImportFailure(), "");
    // Progress codes are relayed by different workers and may overtake each
    // other; the read phase's begin code carries the number of rows.
    const auto received = m_ImportSink->Received();
    const auto begin = std::find_if(received.begin(), received.end(),
                                    [](const auto& m) { return m.Msg == kSeatImportReadBegin; });
    ASSERT_NE(begin, received.end());
    EXPECT_EQ(begin->WParam, 300u);

    TSeatVector back = StoredSeats();
    ASSERT_EQ(back.size(), seats.size());
    for (size_t i = 0; i < seats.size(); ++i) {
        TOneSeat want = seats[i];
        want.L018.clear();
        EXPECT_EQ(TSeatSheet::CellsOf(back[i]), TSeatSheet::CellsOf(want)) << i;
        for (int st = 0; st < 5; ++st)
            EXPECT_TRUE(back[i].Picture(st)->empty());
    }
}

// An empty plan exports as the header row alone; that sheet holds no seat,
// so importing it is refused and the plan keeps its seats.
TEST_F(SeatSheet, AnEmptyPlanExportsAsTheHeaderAndDoesNotImport)
{
    StoreSeats({});
    const std::string file = m_Dir.File("empty.xlsx");
    Start(kExportSeats, file);
    ASSERT_TRUE(m_ExportSink->WaitFor(kExportSeats + 3));
    EXPECT_EQ(ReadBack(file).RowCount(), 1u);
    StoreSeats({Seat("0001", "1", 0)});
    Start(kSeatImportStart, file);
    ASSERT_TRUE(m_ImportSink->WaitFor(kSeatImportFailed));
    EXPECT_FALSE(m_ImportSink->Has(kSeatImportDone));
    EXPECT_NE(ImportFailure().find("没有座位"), std::string::npos) << ImportFailure();
    ASSERT_EQ(StoredSeats().size(), 1u);
    EXPECT_EQ(StoredSeats()[0].L001, "0001");
}

// Texts that are none of a column's texts give the column's default.
TEST_F(SeatSheet, CellsDecodeToTheirValuesOrTheColumnDefault)
{
    struct TCase {
        TSeatSheet::TCell Kind;
        const char* Cell;
        int Want;
    } cases[] = {
        {TSeatSheet::ckKind, "代表机", 1},    {TSeatSheet::ckKind, "", 0},         {TSeatSheet::ckKind, "x", 0},
        {TSeatSheet::ckCaption, "姓名", 1},   {TSeatSheet::ckCaption, "标题", 0},
        {TSeatSheet::ckShowId, "否", 0},      {TSeatSheet::ckShowId, "", 1},
        {TSeatSheet::ckBack, "是", 1},        {TSeatSheet::ckBack, "否", 0},       {TSeatSheet::ckBack, "", 0},
        {TSeatSheet::ckState, "禁用", 0},     {TSeatSheet::ckState, "激活", 2},    {TSeatSheet::ckState, "请求", 3},
        {TSeatSheet::ckState, "发言", 4},     {TSeatSheet::ckState, "", 1},        {TSeatSheet::ckState, "正长", 1},
        {TSeatSheet::ckBold, "是", 1},        {TSeatSheet::ckStrike, "否", 0},     {TSeatSheet::ckItalic, "", 0},
        {TSeatSheet::ckAlign, "左", 0},       {TSeatSheet::ckAlign, "右", 2},      {TSeatSheet::ckAlign, "", 1},
        {TSeatSheet::ckInteger, "60", 60},    {TSeatSheet::ckInteger, "-5", -5},   {TSeatSheet::ckInteger, "60.5", 0},
        {TSeatSheet::ckInteger, "abc", 0},    {TSeatSheet::ckInteger, "99999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSeatSheet::Decode(c.Kind, c.Cell), c.Want) << c.Cell;
}

// A sheet the import cannot take leaves every seat in place and says why;
// the editor is still told, and the seat windows refreshed.
TEST_F(SeatSheet, AFailedImportLeavesTheSeatsAsTheyWere)
{
    const TSeatVector before = {Seat("0001", "1", 0), Seat("0002", "2", 1)};
    StoreSeats(before);
    auto headers = TSeatSheet::Headers();
    auto row = TSeatSheet::CellsOf(Seat("0003", "3", 1));

    const std::string noColumn = m_Dir.File("nocolumn.xlsx");
    auto fewer = headers;
    fewer.erase(fewer.begin() + 5);
    WriteSeatSheet(noColumn, {}, fewer);   // no rows: still refused
    const std::string tooLong = m_Dir.File("toolong.xlsx");
    auto longRow = row;
    longRow[3] = std::string(101, 'x');
    WriteSeatSheet(tooLong, {row, longRow});
    const std::string twice = m_Dir.File("twice.xlsx");
    auto again = TSeatSheet::CellsOf(Seat(" 0003 ", "4", 1));
    auto upper = TSeatSheet::CellsOf(Seat("A7", "5", 1)), lower = TSeatSheet::CellsOf(Seat("a7", "6", 1));
    WriteSeatSheet(twice, {row, again});
    const std::string twiceCase = m_Dir.File("twicecase.xlsx");
    WriteSeatSheet(twiceCase, {upper, row, lower});
    const std::string crowded = m_Dir.File("crowded.xlsx");
    {
        std::string data = plxhostile::InlineRow(1, headers);
        for (size_t r = 2; r <= TSeatImportOpt::kMaxSeats + 2; ++r) {
            const std::string n = std::to_string(r);
            data += "<row r=\"" + n + "\">" + plxhostile::InlineCell("A" + n, n) + "</row>";
        }
        plxhostile::TBook book;
        book.Sheets = {{"sheet1", data}};
        ASSERT_TRUE(plxhostile::WriteXlsx(crowded, book));
    }
    // The header, then cells only in a far column that is no seat column.
    const std::string noSeats = m_Dir.File("noseats.xlsx");
    {
        std::string data = plxhostile::InlineRow(1, headers);
        for (int r = 2; r <= 4; ++r)
            data += "<row r=\"" + std::to_string(r) + "\">" +
                    plxhostile::InlineCell("XFD" + std::to_string(r), "far") + "</row>";
        plxhostile::TBook book;
        book.Sheets = {{"sheet1", data}};
        ASSERT_TRUE(plxhostile::WriteXlsx(noSeats, book));
    }
    const std::string notBook = m_Dir.File("notes.xlsx");
    std::ofstream(notBook) << "not a workbook";
    const std::string otherSheet = m_Dir.File("other.xlsx");
    WriteSheet(otherSheet, headers, {row}, "Seats");

    struct TCase {
        const char* Name;
        std::string File;
        const char* Reason;
    } cases[] = {
        {"a header missing", noColumn, "\"显示ID\""},
        {"a text too long for its column", tooLong, "L004"},
        {"a seat ID twice", twice, "第 3 行的座位编号“0003”与第 2 行重复"},
        {"a seat ID twice but for its case", twiceCase, "第 4 行的座位编号“a7”与第 2 行重复"},
        {"more seats than a hall can have", crowded, "有 10001 个座位，一个会场最多 10000 个座位"},
        {"no seat rows", noSeats, "工作表 sheet1 中没有座位"},
        {"not a workbook", notBook, "不是Excel工作簿"},
        {"no sheet1", otherSheet, "sheet1"},
        {"no such file", m_Dir.File("missing.xlsx"), "missing.xlsx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        m_ImportSink->Clear();
        m_EditorSink->Clear();
        Start(kSeatImportStart, c.File);
        ASSERT_TRUE(m_ImportSink->WaitFor(kSeatImportFailed));
        ASSERT_TRUE(m_EditorSink->WaitFor(kSeatsReloaded));
        EXPECT_TRUE(m_EditorSink->Has(kSeatsImported));
        EXPECT_FALSE(m_ImportSink->Has(kSeatImportDone));
        EXPECT_NE(ImportFailure().find(c.Reason), std::string::npos) << ImportFailure();
        TSeatVector now = StoredSeats();
        ASSERT_EQ(now.size(), 2u);
        EXPECT_EQ(now[0].L001, "0001");
        EXPECT_EQ(now[1].L001, "0002");
        for (const auto& m : m_ImportSink->Received())
            if (m.Msg == kSeatImportFailed)
                delete reinterpret_cast<std::string*>(m.WParam);
        m_ImportSink->Clear();
    }
}

// Cells are checked as they are read: a text longer than its column stops the
// read at that row, before the rows after it are made seats, however many
// share that text; the reason names the row, the column and the width.
TEST_F(SeatSheet, ATextTooLongStopsTheReadAtItsRow)
{
    const auto headers = TSeatSheet::Headers();
    auto cells = [](const std::string& id) { return TSeatSheet::CellsOf(Seat(id, "1", 1)); };
    std::string data = plxhostile::InlineRow(1, headers) + plxhostile::InlineRow(2, cells("0001"));
    // Rows 3 on: the title column (D) holds one shared text of 32,767 characters.
    for (int r = 3; r <= 3002; ++r) {
        const std::string n = std::to_string(r);
        auto row = cells(std::to_string(r));
        row[3].clear();
        std::string xml = plxhostile::InlineRow(r, row);
        xml.insert(xml.size() - 6, plxhostile::SharedCell("D" + n, 0));
        data += xml;
    }
    plxhostile::TBook book;
    book.Sheets = {{"sheet1", data}};
    book.SharedStrings = "<si><t>" + std::string(32767, 'w') + "</t></si>";
    const std::string file = m_Dir.File("long.xlsx");
    ASSERT_TRUE(plxhostile::WriteXlsx(file, book));

    TSeatVector seats;
    std::string why;
    EXPECT_FALSE(TSeatImportOpt::ReadSeats(file, seats, why));
    EXPECT_EQ(seats.size(), 1u) << "the rows after the long text were read";
    EXPECT_NE(why.find("第 3 行“" + Trim(headers[3]) + "”列（L004）的值超过 100 个字符"), std::string::npos) << why;
}

// Only rows with something in a seat column are seats: a row holding a value
// only in another column, or only blanks, is skipped, wherever it lies.
TEST_F(SeatSheet, RowsWithNothingInASeatColumnAreSkipped)
{
    auto headers = TSeatSheet::Headers();
    headers.push_back("备注");
    auto seat = [](const std::string& id) { return TSeatSheet::CellsOf(Seat(id, id, 1)); };
    std::vector<std::string> noteOnly(TSeatSheet::kColumns, "");
    noteOnly.push_back("only a note");
    std::vector<std::string> blanks(TSeatSheet::kColumns, "  ");
    const std::string file = m_Dir.File("gaps.xlsx");
    WriteSeatSheet(file, {seat("0001"), noteOnly, blanks, seat("0002"), noteOnly}, headers);

    TSeatVector seats;
    std::string why;
    ASSERT_TRUE(TSeatImportOpt::ReadSeats(file, seats, why)) << why;
    ASSERT_EQ(seats.size(), 2u);
    EXPECT_EQ(seats[0].L001, "0001");
    EXPECT_EQ(seats[1].L001, "0002");
}

// The progress window queues the import, follows both phases and closes on
// the done code; a failed import closes it with the reason in a box.
TEST_F(SeatSheet, ImportWindowClosesOnDoneAndOnFailure)
{
    plxwnd::Unregister(W_SeatImportProc, m_ImportSink.get());
    TFRM_SeatImportProc wnd;
    const std::string file = m_Dir.File("two.xlsx");
    WriteSeatSheet(file, {TSeatSheet::CellsOf(Seat("0001", "1", 0)), TSeatSheet::CellsOf(Seat("0002", "2", 1))});
    {
        plxmsg::TRecorder rec;
        wnd.m_FileName = file;
        wnd.ShowModal();
        EXPECT_FALSE(wnd.isVisible());
        EXPECT_TRUE(rec.Boxes.empty());
        // Full at the end; the codes of the writing phase, relayed by a
        // slower worker, may still arrive after the close code.
        EXPECT_TRUE(plxtest::WaitUntil([&] { return wnd.m_Gauge->Value() >= 2; })) << wnd.m_Gauge->Value();
        EXPECT_EQ(wnd.m_Gauge->MaxValue(), 2);
        EXPECT_EQ(StoredSeats().size(), 2u);
    }
    {
        plxmsg::TRecorder rec;
        wnd.m_FileName = m_Dir.File("missing.xlsx");
        wnd.ShowModal();
        EXPECT_FALSE(wnd.isVisible());
        ASSERT_EQ(rec.Boxes.size(), 1u);
        EXPECT_EQ(rec.Boxes[0].Kind, plxmsg::TKind::Error);
        EXPECT_NE(rec.Boxes[0].Text.find("missing.xlsx"), std::string::npos);
        EXPECT_EQ(StoredSeats().size(), 2u);
    }
    {
        plxmsg::TRecorder rec;
        wnd.m_FileName = m_Dir.File(std::string(1100, 'n'));
        wnd.ShowModal();
        EXPECT_FALSE(wnd.isVisible());
        EXPECT_EQ(rec.Boxes.size(), 1u);
    }
    plxwnd::Register(W_SeatImportProc, m_ImportSink.get());
}
