// The delegate editor against a real project file with the request workers
// running: entering delegates with photos and finding them again after the
// window and the stores were made anew, deleting through the progress
// window, and the Excel buttons (export, import, blank template).
#include "test_members_fixture.h"

#include "TFRM_MembersImageU.h"
#include "TXlsSheetU.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace memtest;

namespace {
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int CountBoxes(const plxmsg::TRecorder& r, const std::string& text)
{
    int n = 0;
    for (const auto& b : r.Boxes)
        n += b.Text == text;
    return n;
}
}

class MembersFlowTest : public MembersTest {
protected:
    // Saves the open entry and waits for the store's answer and the reload.
    void SaveAndWait(std::string TLanguage::*done, size_t expectedMembers)
    {
        const int before = CountBoxes(m_Boxes, g_Language->*done);
        ASSERT_EQ(W().SaveMember(), 1) << LastBoxText();
        ASSERT_TRUE(plxtest::WaitUntil([&] {
            return CountBoxes(m_Boxes, g_Language->*done) > before && W().m_Members.size() == expectedMembers &&
                   W().RowCount() == int(expectedMembers);
        })) << LastBoxText();
    }

    void Reload(size_t expected)
    {
        g_MsgCon->PutMsg(plxrec::kMemberLoad);
        ASSERT_TRUE(plxtest::WaitUntil([&] { return W().RowCount() == int(expected); }));
    }

    int RowOf(const std::string& number)
    {
        for (int r = 0; r < W().RowCount(); ++r)
            if (W().RowText(r, 0) == number)
                return r;
        return -1;
    }
};

TEST_F(MembersFlowTest, DelegatesEnteredWithPhotosAreFoundAgainAfterReopening)
{
    StartWorkers();
    g_Config->DeputationPath = "代表团甲,代表团乙,";
    W().show();
    fs::create_directories(m_Dir.File("camera"));
    fs::create_directories(m_Dir.File("scanner"));
    ASSERT_TRUE(WriteJpeg(m_Dir.File("camera/face.jpg"), 60, 80, QColor(200, 30, 30)));
    // A BMP under a JPEG's name, with the same file name as the first photo.
    ASSERT_TRUE(WriteBmp(m_Dir.File("scanner/face.jpg"), 60, 80, QColor(30, 30, 200)));

    // 001 with a JPEG photo.
    ASSERT_EQ(W().BeginNew(), 1);
    Type({"001", "张三", "代表团甲", "单位甲", "主任", "男", "北京路1号", "010-1234", "z@x.cn", "100000", "A", "1",
          "2", "7"});
    m_Boxes.Files = {m_Dir.File("camera/face.jpg")};
    ASSERT_EQ(W().ChoosePhoto(), 1);
    SaveAndWait(&TLanguage::Msg57, 1);
    // 002 with a BMP photo of the same file name: the first one's stays.
    ASSERT_EQ(W().BeginNew(), 1);
    Type({"002", "李四", "", "单位乙", "处长", "女"});
    m_Boxes.Files = {m_Dir.File("scanner/face.jpg")};
    ASSERT_EQ(W().ChoosePhoto(), 1);
    SaveAndWait(&TLanguage::Msg57, 2);
    // 003 without a photo.
    ASSERT_EQ(W().BeginNew(), 1);
    Type({"003", "王五", "代表团乙", "", "科员", "男"});
    SaveAndWait(&TLanguage::Msg57, 3);
    EXPECT_EQ(W().RowText(2, 1), "王五");

    auto stored = StoredMembers();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored["001"]["D020"], "face.jpg");
    EXPECT_EQ(stored["002"]["D020"], "face_1.jpg");
    EXPECT_EQ(stored["003"]["D020"], "");
    EXPECT_EQ(ReadFile(g_PhotoPath + "face.jpg"), ReadFile(m_Dir.File("camera/face.jpg")));
    EXPECT_EQ(ReadFile(g_PhotoPath + "face_1.jpg"), ReadFile(m_Dir.File("scanner/face.jpg")));

    // Editing 002 without choosing a photo leaves its photo as it is.
    W().RowClicked(RowOf("002"));
    ASSERT_EQ(W().BeginEdit(), 1);
    W().m_bsEdtPhone->setText("020-5555");
    SaveAndWait(&TLanguage::Msg59, 3);
    EXPECT_EQ(StoredMembers()["002"]["D020"], "face_1.jpg");
    EXPECT_EQ(StoredMembers()["002"]["D015"], "020-5555");

    // Close the window, then start over: new stores, a new window, a load.
    W().m_bsBtnBack->click();
    EXPECT_FALSE(W().isVisible());
    StopWorkers();
    delete FRM_Members;
    FRM_Members = nullptr;
    DropStores();
    MakeStores();
    FRM_Members = new TFRM_Members();
    StartWorkers();
    W().show();
    Reload(3);

    struct TExpect {
        std::string Number, Name, Sex, Deputation, Unit, Position, Phone;
        QColor Photo;   // invalid: the default picture of the sex
    };
    const TExpect expect[] = {
        {"001", "张三", "男", "代表团甲", "单位甲", "主任", "010-1234", QColor(200, 30, 30)},
        {"002", "李四", "女", "", "单位乙", "处长", "020-5555", QColor(30, 30, 200)},
        {"003", "王五", "男", "代表团乙", "", "科员", "", QColor()},
    };
    for (const TExpect& e : expect) {
        SCOPED_TRACE(e.Number);
        const int row = RowOf(e.Number);
        ASSERT_GE(row, 0);
        W().RowClicked(row);
        EXPECT_EQ(W().m_bsEdtName->text().toStdString(), e.Name);
        EXPECT_EQ(W().m_bsCBSex->currentText().toStdString(), e.Sex);
        EXPECT_EQ(W().m_bsCBDeputation->currentText().toStdString(), e.Deputation);
        EXPECT_EQ(W().m_bsEdtUnit->text().toStdString(), e.Unit);
        EXPECT_EQ(W().m_bsEdtPosition->text().toStdString(), e.Position);
        EXPECT_EQ(W().m_bsEdtPhone->text().toStdString(), e.Phone);
        EXPECT_EQ(W().m_LabCardName->text().toStdString(), e.Name);
        if (e.Photo.isValid()) {
            EXPECT_TRUE(Near(Centre(W().m_ImgPhoto->Image()), e.Photo)) << Centre(W().m_ImgPhoto->Image()).name().toStdString();
            EXPECT_TRUE(Near(Centre(W().m_ImgCardPhoto->Image()), e.Photo));
        } else {
            QImage men(QString::fromStdString(g_AppPath + "Images/Pic_Men.bmp"));
            EXPECT_EQ(W().m_ImgPhoto->Image().convertToFormat(QImage::Format_RGB32),
                      men.convertToFormat(QImage::Format_RGB32));
        }
    }
    W().RowClicked(RowOf("001"));
    EXPECT_EQ(W().m_bsEdtAddress->text().toStdString(), "北京路1号");
    EXPECT_EQ(W().m_bsEdtEMail->text().toStdString(), "z@x.cn");
    EXPECT_EQ(W().m_bsEdtPostCode->text().toStdString(), "100000");
    EXPECT_EQ(W().m_bsEdtArea->text().toStdString(), "A");
    EXPECT_EQ(W().m_bsEdtRow->text().toStdString(), "1");
    EXPECT_EQ(W().m_bsEdtCol->text().toStdString(), "2");
    EXPECT_EQ(W().m_bsEdtSeatNo->text().toStdString(), "7");

    // A new photo for 001 under the name its old one has: both stay.
    ASSERT_TRUE(WriteJpeg(m_Dir.File("scanner/face.jpg"), 30, 30, QColor(20, 200, 20)));
    ASSERT_EQ(W().BeginEdit(), 1);
    m_Boxes.Files = {m_Dir.File("scanner/face.jpg")};
    ASSERT_EQ(W().ChoosePhoto(), 1);
    SaveAndWait(&TLanguage::Msg59, 3);
    EXPECT_EQ(StoredMembers()["001"]["D020"], "face_2.jpg");
    EXPECT_EQ(StoredMembers()["002"]["D020"], "face_1.jpg");
    EXPECT_EQ(ReadFile(g_PhotoPath + "face.jpg"), ReadFile(m_Dir.File("camera/face.jpg")));
    EXPECT_TRUE(Near(Centre(TFRM_MembersPhoto::LoadPicture(g_PhotoPath + "face_1.jpg")), QColor(30, 30, 200)));
}

// A door terminal takes a photo name of at most 30 GBK bytes, each
// character one GBK has: a longer one, or one with an emoji (it would reach
// the door as '?'), is warned of when the photo is chosen, and the photo is
// kept.
TEST_F(MembersFlowTest, APhotoNameADoorCannotTakeIsWarnedOfAndThePhotoKept)
{
    StartWorkers();
    W().show();
    fs::create_directories(m_Dir.File("camera"));
    const std::string fits = m_Dir.File("camera/一二三四五六七八九十百千.jpg");   // 28 GBK bytes
    const std::string tooLong = m_Dir.File("camera/" + std::string(27, 'p') + ".jpg");   // 31 bytes
    ASSERT_TRUE(WriteJpeg(fits, 30, 30, QColor(200, 30, 30)));
    ASSERT_TRUE(WriteJpeg(tooLong, 30, 30, QColor(30, 200, 30)));
    ASSERT_EQ(W().BeginNew(), 1);
    m_Boxes.Files = {fits};
    ASSERT_EQ(W().ChoosePhoto(), 1);
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    m_Boxes.Files = {tooLong};
    ASSERT_EQ(W().ChoosePhoto(), 1);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, g_Language->FRM_Members_text55);
    EXPECT_FALSE(m_Boxes.Boxes[0].Text.empty());

    const std::string emoji = m_Dir.File("camera/照片\xF0\x9F\x98\x80.jpg");   // 8 GBK bytes, one of them '?'
    ASSERT_TRUE(WriteJpeg(emoji, 30, 30, QColor(30, 30, 200)));
    m_Boxes.Files = {emoji};
    ASSERT_EQ(W().ChoosePhoto(), 1);
    ASSERT_EQ(m_Boxes.Boxes.size(), 2u);
    EXPECT_EQ(m_Boxes.Boxes[1].Kind, plxmsg::TKind::Warning);
    EXPECT_EQ(m_Boxes.Boxes[1].Text, g_Language->FRM_Members_text56);
    EXPECT_FALSE(m_Boxes.Boxes[1].Text.empty());
}

TEST_F(MembersFlowTest, ADuplicateNumberIsRefusedAndNothingIsStored)
{
    StartWorkers();
    W().show();
    ASSERT_EQ(W().BeginNew(), 1);
    Type({"A1", "甲", "", "单位", "职务"});
    SaveAndWait(&TLanguage::Msg57, 1);
    ASSERT_EQ(W().BeginNew(), 1);
    Type({"A1", "乙", "", "单位", "职务"});
    EXPECT_EQ(W().SaveMember(), 0);
    EXPECT_EQ(LastBoxText(), "已存在相同编号,请使用另外的编号");
    EXPECT_EQ(W().m_NewIndex, 1);
    m_Boxes.Answers = {plxmsg::mrOK};
    EXPECT_EQ(W().CancelPending(), 1);
    Reload(1);
    EXPECT_EQ(StoredMembers().size(), 1u);
    EXPECT_EQ(StoredMembers()["A1"]["D002"], "甲");
}

TEST_F(MembersFlowTest, DeletingThroughTheProgressWindow)
{
    StartWorkers();
    for (const char* n : {"1", "2", "3"}) {
        TOneMember m = Member(n);
        g_MemberVectorOpt->AddList.Append(m);
    }
    g_MsgCon->PutMsg(plxrec::kMemberInsert);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return StoredMembers().size() == 3; }));
    m_Boxes.Boxes.clear();
    Reload(3);
    W().show();
    W().SetRowChecked(0, true);
    W().SetRowChecked(2, true);
    ASSERT_EQ(W().DeleteChecked(), 1);   // returns once the progress window has closed
    EXPECT_FALSE(m_DelMember->isVisible());
    EXPECT_EQ(W().RowCount(), 1);
    auto stored = StoredMembers();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, "2");
    // The success reply reloads the list from the store.
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().m_Members.size() == 1 && W().RowText(0, 0) == "2"; }));

    // Nothing ticked: nothing to ask about, nothing removed.
    W().SetRowChecked(0, false);
    m_Boxes.Boxes.clear();
    EXPECT_EQ(W().DeleteChecked(), 0);
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    EXPECT_EQ(StoredMembers().size(), 1u);
}

TEST_F(MembersFlowTest, ExportAndImportDriveTheirProgressWindows)
{
    StartWorkers();
    for (const char* n : {"10", "9", "8"}) {
        TOneMember m = Member(n);
        g_MemberVectorOpt->AddList.Append(m);
    }
    g_MsgCon->PutMsg(plxrec::kMemberInsert);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return StoredMembers().size() == 3; }));
    W().show();

    // Export: the save dialog, the name completed, the progress window.
    m_Boxes.Files = {m_Dir.File("delegates")};
    EXPECT_EQ(W().ExportMembers(), 1);
    ASSERT_FALSE(m_Boxes.Dialogs.empty());
    EXPECT_EQ(m_Boxes.Dialogs.back().Title, "导出人员数据");
    EXPECT_TRUE(m_Boxes.Dialogs.back().Save);
    const std::string book = m_Dir.File("delegates.xlsx");
    ASSERT_TRUE(plxfile::FileExists(book));
    TXlsSheet sheet;
    std::string err;
    ASSERT_TRUE(TOPT_ExcelImportToDB::ReadWorkbookSheet(book, "sheet1", sheet, err)) << err;
    ASSERT_EQ(sheet.RowCount(), 4u);
    std::vector<std::string> names;
    for (size_t r = 1; r < sheet.RowCount(); ++r)
        names.push_back(sheet.Cell(r, 1));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"代表10", "代表8", "代表9"}));

    // Exporting onto it again asks first; No leaves it.
    m_Boxes.Files = {book};
    m_Boxes.Answers = {plxmsg::mrNo};
    EXPECT_EQ(W().ExportMembers(), 0);
    EXPECT_EQ(LastBoxText(), g_Language->Msg96);

    // Import: the import window opens; its import reloads this list.
    W().m_bsBtnImport->click();
    EXPECT_TRUE(m_Import->isVisible());
    plxtest::ExecSql(m_ProjectFile, "delete from D04");
    Reload(0);
    m_Import->m_FileEdit->setText(QString::fromStdString(book));
    ASSERT_EQ(m_Import->StartImport(), 1);
    ASSERT_TRUE(plxtest::WaitUntil([&] { return W().RowCount() == 3; }));
    EXPECT_EQ(StoredMembers().size(), 3u);
    // Numbers in the order people count them: 8, 9, 10.
    EXPECT_EQ(W().RowText(0, 0), "8");
    EXPECT_EQ(W().RowText(2, 0), "10");
}

TEST_F(MembersFlowTest, TheBlankTemplateIsCopiedForTheOperatorAndOpened)
{
    const std::string target = m_Dir.File("mine.xlsx");
    m_Boxes.Files = {m_Dir.File("mine")};
    EXPECT_EQ(W().OpenTemplate(), 1);
    EXPECT_EQ(m_Boxes.Dialogs.back().Title, "新建模板");
    EXPECT_EQ(ReadFile(target), ReadFile(g_AppPath + "Delegate Info Template.xlsx"));
    EXPECT_EQ(m_Opened, std::vector<std::string>{target});

    // An existing file: asked; No keeps it.
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << "mine";
    }
    m_Boxes.Files = {target};
    m_Boxes.Answers = {plxmsg::mrNo};
    EXPECT_EQ(W().OpenTemplate(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, "文件已存在,是否覆盖?");
    EXPECT_EQ(m_Boxes.Boxes.back().Caption, "提示");
    EXPECT_EQ(ReadFile(target), "mine");
    // Yes replaces it.
    m_Boxes.Files = {target};
    m_Boxes.Answers = {plxmsg::mrYes};
    EXPECT_EQ(W().OpenTemplate(), 1);
    EXPECT_EQ(ReadFile(target), ReadFile(g_AppPath + "Delegate Info Template.xlsx"));

    // Without the blank workbook the button does nothing at all.
    fs::remove(g_AppPath + "Delegate Info Template.xlsx");
    const size_t dialogs = m_Boxes.Dialogs.size();
    EXPECT_EQ(W().OpenTemplate(), 0);
    EXPECT_EQ(m_Boxes.Dialogs.size(), dialogs);
}

// In the English interface the operator gets the English blank workbook,
// whose headers the import of that interface looks for.
class MembersFlowTestEnglish : public MembersFlowTest {
protected:
    std::string Language() const override { return "English"; }
};

TEST_F(MembersFlowTestEnglish, TheBlankTemplateIsTheOneOfTheInterfaceLanguage)
{
    g_Config->LanguageFile = "English";
    const std::string target = m_Dir.File("mine.xlsx");
    m_Boxes.Files = {target};
    EXPECT_EQ(W().OpenTemplate(), 1);
    EXPECT_EQ(ReadFile(target), ReadFile(g_AppPath + "Delegate Info Template (English).xlsx"));
    EXPECT_NE(ReadFile(target), ReadFile(g_AppPath + "Delegate Info Template.xlsx"));
}
