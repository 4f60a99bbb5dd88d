/*
 * Small helpers write and compare pictures of one colour, and MembersTest builds the program's
 * global state afresh around each test. SetUp creates the stores before the windows, and TearDown
 * stops the workers first and frees the windows before the stores. Without StartWorkers a request
 * stays in the g_MsgCon queue, where TakeQueued can look at it; with it a test has to wait for the
 * result. Load feeds the window without touching the database, while StoredMembers reads the
 * project file itself, so what is shown and what is stored can be checked apart.
 */
#pragma once
// A program folder in a temporary directory (the shipped pictures, skins,
// language files and blank import workbook, a fresh config.ini), a real
// project database made by the database layer, the delegate, group and
// conference-information stores, the Excel exporter and importer, the
// request handlers of the records and reports, and the windows the delegate
// editor works with: the deletion and export progress windows, the import
// window and the pick-list editor. Message boxes and file dialogs are
// answered by a recorder. A small worker pool runs the requests when a test
// starts it.
#include "RecordsFormsU.h"
#include "ReportsHandlersU.h"
#include "TConferenceInfoOptU.h"
#include "TConfigU.h"
#include "TDBConU.h"
#include "TExcelConU.h"
#include "TFRM_DelMemberU.h"
#include "TFRM_ExcelSaveProcU.h"
#include "TFRM_ImportU.h"
#include "TFRM_MembersCardLinksU.h"
#include "TFRM_MembersImageU.h"
#include "TFRM_MembersPhotoU.h"
#include "TFRM_MembersU.h"
#include "TFRM_SelectListU.h"
#include "TFileOpsU.h"
#include "TLanguageU.h"
#include "TMemberGupOptU.h"
#include "TMemberVectorOptU.h"
#include "TMsgBoxU.h"
#include "TMsgConU.h"
#include "TMsgProcessThreadU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "TRecordsCodesU.h"
#include "TRecordsHandlersU.h"
#include "TSkinUnitU.h"
#include "TSqlQueryU.h"
#include "TThreadConU.h"
#include "TWndRegistryU.h"
#include "ProjectFileFixture.h"
#include "TestSupport.h"
#include "UiGlobals.h"
#include "VaruU.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace memtest {
namespace fs = std::filesystem;

// Writes a picture of one colour as a JPEG file with libjpeg (colour, grey
// or CMYK) or as a BMP file.
inline bool WriteJpeg(const std::string& path, int w, int h, QColor color, J_COLOR_SPACE space = JCS_RGB,
                      bool progressive = false)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // Has to be set before jpeg_create_compress, which already reports through it. The standard
    // handler ends the process on a fatal error, so a width or height of 0 stops the test run
    // instead of returning false.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // Null and 0 make jpeg_mem_dest allocate the buffer itself; it belongs to this function
    // afterwards.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
    c.in_color_space = space;
    // Reads in_color_space, so that comes first, and resets the other settings, so quality and
    // progression come after.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // All scanlines are alike, so one row is filled once and written h times. A width of 33 in RGB
    // needs 99 bytes.
    std::vector<unsigned char> row(size_t(w) * size_t(c.input_components));
    for (int x = 0; x < w; ++x) {
        unsigned char* p = &row[size_t(x) * size_t(c.input_components)];
        if (space == JCS_GRAYSCALE) {
            p[0] = (unsigned char)qGray(color.rgb());
        } else if (space == JCS_CMYK) {
            // Adobe's inverted CMYK, as libjpeg writes it with its marker.
            const int k = 255 - std::max({color.red(), color.green(), color.blue()});
            const int kk = 255 - k;
            // Black has kk 0 and takes the branch that avoids the division. For (40, 180, 60) k is
            // 75 and kk 180, so red gives 140 * 255 / 180 = 198 and is stored as 57; with the
            // stored 180 for k, a reader gets 57 * 180 / 255 = 40 back.
            auto comp = [&](int v) { return kk == 0 ? 0 : (255 - v - k) * 255 / kk; };
            p[0] = (unsigned char)(255 - comp(color.red()));
            p[1] = (unsigned char)(255 - comp(color.green()));
            p[2] = (unsigned char)(255 - comp(color.blue()));
            p[3] = (unsigned char)(255 - k);
        } else {
            p[0] = (unsigned char)color.red();
            p[1] = (unsigned char)color.green();
            p[2] = (unsigned char)color.blue();
        }
    }
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (c.next_scanline < c.image_height) {
        JSAMPROW r[1] = {row.data()};
        jpeg_write_scanlines(&c, r, 1);
    }
    // Only finishing flushes the last bytes and sets mem and size to their final values.
    // Destroying the compressor does not release mem, so it can still be written out and is freed
    // by hand.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mem), std::streamsize(size));
    std::free(mem);
    return bool(out);
}

inline bool WriteBmp(const std::string& path, int w, int h, QColor color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    // The format is named, so the extension of the path does not decide it; tests can put a BMP
    // under a .jpg name.
    return img.save(QString::fromStdString(path), "BMP");
}

// JPEG is lossy, so each channel may differ by up to the tolerance: for 200, the values 188 to 212
// pass. An invalid colour compares as black.
inline bool Near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

inline QColor Centre(const QImage& img)
{
    // A null picture has no pixel to read and gives an invalid colour. For 33 x 21 the point is
    // (16, 10).
    return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
}

class MembersTest : public ::testing::Test {
protected:
    // SetUp asks for it after the object is fully constructed, so the override of a derived
    // fixture is the one used.
    virtual std::string Language() const { return "Chinese"; }

    void SetUp() override
    {
        plxtest::EnsureApp();
        plxtest::PlaceProgramFolder(m_Dir.Path(),
                                    {"Delegate Info Template.xlsx", "Delegate Info Template (English).xlsx"});
        plxtest::MakeUiGlobals(m_Dir.Path(), Language());
        fs::create_directory(g_PhotoPath);
        m_ProjectFile = m_Dir.File("meeting.plx");
        g_DBCon = new TDBCon(g_AppPath, [this] { return m_ProjectFile; });
        // A failed ASSERT leaves SetUp at once and skips the test, but TearDown still runs; the
        // window pointers of the fixture start as null so that it can delete them even then.
        ASSERT_EQ(g_DBCon->EnsureDatabase(), 1);
        if (!plxfile::FileExists(m_ProjectFile))
            ASSERT_TRUE(plxfile::CopyFileOverwrite(g_DBCon->TemplatePath(), m_ProjectFile));
        MakeStores();
        g_ExcelCon = new TExcelCon();
        g_OPT_ExcelImportToDB = new TOPT_ExcelImportToDB();
        RegisterRecordsHandlers();
        RegisterReportsHandlers();
        // A global value that outlives the fixture, so it is reset here and in TearDown to keep
        // one test's links out of the next.
        g_MembersCardLinks = TFRM_MembersCardLinks{};
        m_Opened.clear();
        // Records the path instead of starting a program. The lambda holds this, so TearDown has
        // to take it out before the fixture is gone.
        plxfile::SetShellOpener([this](const std::string& p) {
            m_Opened.push_back(p);
            return true;
        });
        m_DelMember = new TFRM_DelMember();
        m_ExportProc = new TFRM_ExcelSaveProc();
        m_Import = new TFRM_Import();
        FRM_SelectList = new TFRM_SelectList();
        FRM_Members = new TFRM_Members();
    }

    void TearDown() override
    {
        // Worker threads use the stores and the queue, so they end before anything below is freed.
        StopWorkers();
        delete FRM_Members;
        FRM_Members = nullptr;
        delete FRM_SelectList;
        FRM_SelectList = nullptr;
        delete m_Import;
        delete m_ExportProc;
        delete m_DelMember;
        plxfile::SetShellOpener(nullptr);
        g_MembersCardLinks = TFRM_MembersCardLinks{};
        delete g_OPT_ExcelImportToDB;
        g_OPT_ExcelImportToDB = nullptr;
        delete g_ExcelCon;
        g_ExcelCon = nullptr;
        DropStores();
        plxtest::FreeUiGlobals();
    }

    // Kept apart from SetUp so that a test can drop the stores and make them anew, which shows
    // that data comes back from the file. Delete the window first, as TearDown does.
    void MakeStores()
    {
        g_MemberVectorOpt = new TMemberVectorOpt();
        g_MemberGupOpt = new TMemberGupOpt();
        g_ConferenceInfoOpt = new TConferenceInfoOpt();
    }

    void DropStores()
    {
        delete g_MemberVectorOpt;
        delete g_MemberGupOpt;
        delete g_ConferenceInfoOpt;
        g_MemberVectorOpt = nullptr;
        g_MemberGupOpt = nullptr;
        g_ConferenceInfoOpt = nullptr;
    }

    // A second call changes nothing while a pool runs; after StopWorkers a new one can be started.
    void StartWorkers()
    {
        if (!m_Pool)
            m_Pool = new TThreadCon(*g_MsgCon, false, 4);
    }

    void StopWorkers()
    {
        delete m_Pool;
        m_Pool = nullptr;
        // Delivers what is still posted to the GUI thread while the windows exist.
        QCoreApplication::processEvents();
    }

    // A reference kept from here dangles once a test deletes FRM_Members and makes a new window.
    TFRM_Members& W() { return *FRM_Members; }

    // Codes waiting in the request queue (taken out), oldest first.
    std::vector<int> TakeQueued()
    {
        std::vector<int> out;
        while (g_MsgCon->Count() > 0) {
            tagMsgItem m;
            g_MsgCon->GetMsg(&m);
            out.push_back(m.code);
            // The payload belongs to whoever took the message, so it is released here; only the
            // code is kept.
            TMsgCon::FreePayload(m.code, m.data);
        }
        return out;
    }

    // Puts delegates into the store's item list and tells the window that
    // they were loaded, as the load's worker does.
    void Load(const TMemberVector& members)
    {
        // The list is filled before the window is told, since the message makes it show what the
        // store holds. Requests queued meanwhile are then thrown away, so a later TakeQueued shows
        // only what the test itself caused.
        g_MemberVectorOpt->Items.ReplaceAll(members);
        SendMessage(FRM_Members, plxrec::Done(plxrec::kMemberLoad));
        TakeQueued();
    }

    // Texts are derived from the number to tell rows apart: "5" gives 代表5, S5 and 单位5. The sex is
    // fixed, so tests of the default picture change D003 themselves.
    static TOneMember Member(const std::string& number, const std::string& name = "代表",
                             const std::string& card = "", const std::string& photo = "")
    {
        TOneMember m;
        m.D001 = number;
        m.D002 = name + number;
        m.D003 = "男";
        m.D004 = "代表团" + number;
        m.D007 = "S" + number;
        m.D011 = "单位" + number;
        m.D012 = "职务" + number;
        m.D018 = card;
        m.D019 = "0";
        m.D020 = photo;
        return m;
    }

    // Fills the editor's fields of a new or edited delegate.
    struct TEntry {
        // Tests fill this by position, so the order of the fields matters; those left out at the
        // end are empty.
        std::string Number, Name, Deputation, Unit, Position;
        std::string Sex, Address, Phone, Email, PostCode, Area, Row, Col, Seat;
    };
    void Type(const TEntry& e);

    // The rows of D04 as the project file holds them, by number.
    std::map<std::string, std::map<std::string, std::string>> StoredMembers()
    {
        std::map<std::string, std::map<std::string, std::string>> out;
        // Rows with the same number overwrite each other, so the size of the map counts distinct
        // numbers.
        for (auto& row : plxtest::QueryRows(m_ProjectFile, "select * from D04"))
            out[row["D001"]] = row;
        return out;
    }

    std::string LastBoxText() const { return m_Boxes.Boxes.empty() ? std::string() : m_Boxes.Boxes.back().Text; }
    bool HasBox(const std::string& text) const
    {
        for (const auto& b : m_Boxes.Boxes)
            if (b.Text == text)
                return true;
        return false;
    }

    plxtest::TTempDir m_Dir;
    // Tests put replies into Files and Answers before an action and read Boxes and Dialogs after
    // it. With no file waiting, a file dialog counts as cancelled.
    plxmsg::TRecorder m_Boxes;
    std::string m_ProjectFile;
    TThreadCon* m_Pool = nullptr;
    TFRM_DelMember* m_DelMember = nullptr;
    TFRM_ExcelSaveProc* m_ExportProc = nullptr;
    TFRM_Import* m_Import = nullptr;
    std::vector<std::string> m_Opened;
};

inline void MembersTest::Type(const TEntry& e)
{
    TFRM_Members& w = W();
    auto set = [](QLineEdit* edit, const std::string& v) { edit->setText(QString::fromStdString(v)); };
    set(w.m_bsEdtID, e.Number);
    set(w.m_bsEdtName, e.Name);
    set(w.m_bsEdtUnit, e.Unit);
    set(w.m_bsEdtPosition, e.Position);
    set(w.m_bsEdtAddress, e.Address);
    set(w.m_bsEdtPhone, e.Phone);
    set(w.m_bsEdtEMail, e.Email);
    set(w.m_bsEdtPostCode, e.PostCode);
    set(w.m_bsEdtArea, e.Area);
    set(w.m_bsEdtRow, e.Row);
    set(w.m_bsEdtCol, e.Col);
    // An empty Seat or Sex leaves the control as it is, while the fields above are overwritten
    // even with an empty text.
    if (!e.Seat.empty())
        set(w.m_bsEdtSeatNo, e.Seat);
    if (!e.Sex.empty())
        w.m_bsCBSex->setCurrentIndex(w.m_bsCBSex->findText(QString::fromStdString(e.Sex)));
    if (e.Deputation.empty()) {
        w.m_bsCBDeputation->setCurrentIndex(-1);
    } else {
        int i = w.m_bsCBDeputation->findText(QString::fromStdString(e.Deputation));
        // A name missing from the list is appended and takes the last index, for example 2 after
        // two entries; selecting -1 would choose nothing.
        if (i < 0) {
            w.m_bsCBDeputation->addItem(QString::fromStdString(e.Deputation));
            i = w.m_bsCBDeputation->count() - 1;
        }
        w.m_bsCBDeputation->setCurrentIndex(i);
    }
}

class MembersTestEnglish : public MembersTest {
protected:
    std::string Language() const override { return "English"; }
};
}
