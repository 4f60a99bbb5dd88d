// The text table: reading the language files beside the program, and the two
// shipped files against the key table.
#include "TLanguageU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
using plxtest::TTempDir;

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A language file read independently of the program's INI layer: every
// key line as (section, key) in lower case, with its line number, and every
// duplicate key found.
struct TFileKeys {
    std::map<std::pair<std::string, std::string>, int> Keys;
    std::vector<std::string> Duplicates;
    std::vector<std::string> KeysOutsideSection;
};

TFileKeys ScanFile(const std::string& path)
{
    TFileKeys r;
    std::ifstream in(path, std::ios::binary);
    std::string line, section;
    std::set<std::string> seenKeys;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (t.front() == '[' && t.back() == ']') {
            section = Lower(Trim(t.substr(1, t.size() - 2)));
            continue;
        }
        auto eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = Lower(Trim(t.substr(0, eq)));
        if (section.empty())
            r.KeysOutsideSection.push_back(key);
        if (!seenKeys.insert(key).second)
            r.Duplicates.push_back(key);
        r.Keys[{section, key}] = n;
    }
    return r;
}

std::unique_ptr<TLanguage> Load(const std::string& dir, const std::string& languageFile)
{
    return std::make_unique<TLanguage>(dir, languageFile);
}

size_t CountNonEmpty(const TLanguage& l)
{
    size_t n = 0;
    for (const auto& t : TLanguage::Texts())
        n += !(l.*t.Member).empty();
    return n;
}
}

// The key table itself: the language file's 1,547 texts first, 1,531 of them
// keyed, the 16 keyless pick-list items between the pick-list editor and the
// sign-in control; texts this program added come after them, each keyed;
// every name unique.
TEST(LanguageTable, ShapeOfTheKeyTable)
{
    auto texts = TLanguage::Texts();
    // The 1,547 texts of the file format come first, in its order; texts the
    // program added since follow them, each with a key.
    ASSERT_GE(texts.size(), 1547u);
    size_t keyed = std::count_if(texts.begin(), texts.begin() + 1547, [](const auto& t) { return t.Section; });
    EXPECT_EQ(keyed, 1531u);

    // Positions are 1-based in the file format's description.
    EXPECT_STREQ(texts[719 - 1].Name, "FRM_SelectList_text8");
    EXPECT_STREQ(texts[720 - 1].Name, "DeputationItem1");
    EXPECT_STREQ(texts[735 - 1].Name, "LanguageItem7");
    EXPECT_STREQ(texts[736 - 1].Name, "FRM_SignControl_text1");
    EXPECT_STREQ(texts[1547 - 1].Name, "TFRM_MicControl_New_text8");
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].Section == nullptr, i + 1 >= 720 && i + 1 <= 735) << texts[i].Name;

    std::set<std::string> names;
    for (const auto& t : texts)
        EXPECT_TRUE(names.insert(Lower(t.Name)).second) << "duplicate name " << t.Name;
}

// Both shipped files hold exactly the keys of the table, each in its own
// section, once; so the files and the table cannot drift apart unnoticed.
TEST(LanguageFiles, HoldExactlyTheKeysOfTheTable)
{
    std::set<std::pair<std::string, std::string>> table;
    for (const auto& t : TLanguage::Texts())
        if (t.Section)
            table.insert({Lower(t.Section), Lower(t.Name)});

    for (const char* file : {"Language_chinese.ini", "Language_english.ini"}) {
        SCOPED_TRACE(file);
        TFileKeys f = ScanFile(plxtest::AssetsDir() + file);
        ASSERT_FALSE(f.Keys.empty()) << "file missing or empty";
        EXPECT_TRUE(f.Duplicates.empty()) << f.Duplicates.size() << " duplicate keys, first " << f.Duplicates.front();
        EXPECT_TRUE(f.KeysOutsideSection.empty());
        for (const auto& k : table)
            EXPECT_TRUE(f.Keys.count(k)) << "missing [" << k.first << "] " << k.second;
        for (const auto& [k, line] : f.Keys)
            EXPECT_TRUE(table.count(k)) << "key not in the table at line " << line << ": [" << k.first << "] " << k.second;
    }
}

// Loaded the way the program loads them, both files give every keyed text a
// value and leave the keyless pick-list items empty.
TEST(LanguageFiles, ShippedFilesFillEveryText)
{
    for (const char* choice : {"Chinese", "English"}) {
        SCOPED_TRACE(choice);
        auto l = Load(plxtest::AssetsDir(), choice);
        for (const auto& t : TLanguage::Texts()) {
            if (t.Section)
                EXPECT_FALSE((l.get()->*t.Member).empty()) << t.Name;
            else
                EXPECT_TRUE((l.get()->*t.Member).empty()) << t.Name;
        }
        EXPECT_LE(l->FRM_MainForm_Text8.size(), TLanguage::MaxTextBytes);
    }
}

// Texts the program itself defines, which other parts compare against or
// show as they stand.
TEST(LanguageFiles, ChineseDefaultTexts)
{
    auto l = Load(plxtest::AssetsDir(), "Chinese");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {l->Msg162, "表决未结束前不能启动签到！"},
        {l->Msg163, "签到未结束前不能启动表决！"},
        {l->N1, "会议文件(&F)"},
        {l->N40, "数据备份"},
        {l->N61, "LED窗口"},
        {l->FRM_Members_text50, "打开图片"},
        {l->FRM_Members_text2, " 与会人员资料列表"},           // leading blank kept
        {l->FRM_MainForm_Msg5, " 已存在,是否覆盖原文件?"},
        {l->FRM_MainForm_Text14, "文件 "},                      // trailing blank kept
        {l->TOPT_ExcelImportToDB_Text2, " 姓名 "},
        {l->Global_Text1, "男"},
        {l->Global_Text2, "女"},
        {l->FRM_UserNew_Text1, "超级管理员"},
        {l->FRM_MemberGup_text30, "已存在相同编号,请使用另外的编号"},
        {l->FRM_DoorInfo_text25, "人大背景"},
        {l->FRM_DoorInfo_text26, "政协背景"},
        {l->FRM_AllReport_Text30, "代表编号"},
        {l->FRM_AllReport_Text45, "邮箱"},
        {l->FRM_AllReport_Text69, "16进制卡号"},
        {l->TExcelCon_Text6, "标题"},
        {l->TExcelCon_Text49, "文字位置"},
        {l->FRM_LoginConfig_Msg1, "填写的网络端口号不正确!"},
        {l->FRM_SignSetNew_Text3, "正在签到"},
        {l->TFRM_FileLoadProc_Text1, "正在载入"},
    };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i].first, expected[i].second) << "case " << i;

    // The message-box caption and the serial-port failure, which is composed
    // as Msg9 + " " + port + " " + Msg161.
    EXPECT_EQ(l->Msg0, "提示");
    EXPECT_EQ(l->Msg9 + " 3 " + l->Msg161, "无法打开串口 3 请检查串口设置或连接线!");
}

// The English words keep apart what the Chinese texts keep apart: 单位 (the
// delegate's organisation) is never "unit", the word for the desk unit
// everywhere else; 控制签到 (signing seats in through their units) says so.
TEST(LanguageFiles, EnglishKeepsTheOrganisationApartFromTheDeskUnit)
{
    auto zh = Load(plxtest::AssetsDir(), "Chinese");
    auto en = Load(plxtest::AssetsDir(), "English");
    int organisation = 0, controlled = 0;
    for (const auto& t : TLanguage::Texts()) {
        const std::string& chinese = zh.get()->*t.Member;
        const std::string english = Lower(en.get()->*t.Member);
        if (chinese.find("单位") != std::string::npos) {
            ++organisation;
            EXPECT_EQ(english.find("unit"), std::string::npos) << t.Name << ": " << english;
            EXPECT_NE(english.find("organisation"), std::string::npos) << t.Name << ": " << english;
        }
        if (chinese == "控制签到") {
            ++controlled;
            EXPECT_EQ(english.rfind("sign in via unit", 0), 0u) << t.Name << ": " << english;
        }
    }
    EXPECT_EQ(organisation, 6);
    EXPECT_EQ(controlled, 4);
}

// The delegate's number is 编号 in every Chinese text, the photo naming
// of the delegate import among them; 标号 (a mark, a label) is no word of
// this program.
TEST(LanguageFiles, ChineseCallsTheDelegatesNumberBianhaoEverywhere)
{
    auto zh = Load(plxtest::AssetsDir(), "Chinese");
    for (const auto& t : TLanguage::Texts())
        EXPECT_EQ((zh.get()->*t.Member).find("标号"), std::string::npos) << t.Name << ": " << zh.get()->*t.Member;
    EXPECT_EQ(zh->FRM_Import_Text12, "代表编号命名");
    EXPECT_EQ(zh->FRM_Import_Text14, "代表编号和名字命名");
}

// Which file a LanguageFile value picks: the exact words only.
TEST(LanguageLoad, ChoiceOfFile)
{
    TTempDir dir;
    WriteFile(dir.File("Language_chinese.ini"), "[MessageDlg]\nMsg0=提示\n");
    WriteFile(dir.File("Language_english.ini"), "[MessageDlg]\nMsg0=Notice\n");

    struct TCase { std::string Choice; std::string Msg0; };
    const std::vector<TCase> cases = {
        {"Chinese", "提示"},
        {"English", "Notice"},
        {"chinese", ""},
        {"ENGLISH", ""},
        {"", ""},
        {"French", ""},
        {" Chinese", ""},
    };
    for (const auto& c : cases) {
        auto l = Load(dir.Path(), c.Choice);
        EXPECT_EQ(l->Msg0, c.Msg0) << "LanguageFile=\"" << c.Choice << "\"";
    }
    EXPECT_EQ(TLanguage::LanguageFileName("/opt/plenvox/", "Chinese"), "/opt/plenvox/Language_chinese.ini");
    EXPECT_EQ(TLanguage::LanguageFileName("/opt/plenvox", "English"), "/opt/plenvox/Language_english.ini");
    EXPECT_EQ(TLanguage::LanguageFileName("/opt/plenvox/", "german"), "");
}

// A missing file, or only the other language's file, leaves every text empty
// and does not fall back to the other file.
TEST(LanguageLoad, MissingFileGivesEmptyTexts)
{
    TTempDir dir;
    auto none = Load(dir.Path(), "Chinese");
    EXPECT_EQ(CountNonEmpty(*none), 0u);
    EXPECT_EQ(none->Load(), 1);

    WriteFile(dir.File("Language_chinese.ini"), "[MessageDlg]\nMsg0=提示\n");
    auto other = Load(dir.Path(), "English");
    EXPECT_EQ(CountNonEmpty(*other), 0u);

    auto noFolder = Load(dir.File("no-such-folder/"), "Chinese");
    EXPECT_EQ(CountNonEmpty(*noFolder), 0u);
}

// The private-profile reading rules: names without regard to case, a key
// found only in its own section, values trimmed with one pair of quotes
// dropped, the first of two equal keys, keyless members never filled.
TEST(LanguageLoad, ReadingRules)
{
    TTempDir dir;
    WriteFile(dir.File("Language_english.ini"),
              "; comment line\n"
              "[messagedlg]\n"
              "MSG0=Notice\n"
              "Msg1 =   Exit now?   \n"
              "Msg2=\"  The file \"\n"
              "Msg3=\"\"\n"
              "Msg4=first\n"
              "Msg4=second\n"
              "Msg5=a=b\n"
              "\n"
              "[FRM_Login]\n"
              "Msg12=in the wrong section\n"
              "FRM_LOGIN_TEXT1=User\n"
              "[FRM_SelectList]\n"
              "FRM_SelectList_text8=Languages\n"
              "DeputationItem1=never read\n"
              "[DeputationItem2]\n"
              "DeputationItem2=never read\n"
              "[Unknown]\n"
              "Whatever=ignored\n");
    auto l = Load(dir.Path(), "English");
    EXPECT_EQ(l->Msg0, "Notice");
    EXPECT_EQ(l->Msg1, "Exit now?");
    EXPECT_EQ(l->Msg2, "  The file ");
    EXPECT_EQ(l->Msg3, "");
    EXPECT_EQ(l->Msg4, "first");
    EXPECT_EQ(l->Msg5, "a=b");
    EXPECT_EQ(l->Msg12, "");
    EXPECT_EQ(l->FRM_Login_Text1, "User");
    EXPECT_EQ(l->FRM_SelectList_text8, "Languages");
    EXPECT_EQ(l->DeputationItem1, "");
    EXPECT_EQ(l->DeputationItem2, "");
    EXPECT_EQ(CountNonEmpty(*l), 7u);
}

// An over-long value is cut to 2,047 bytes, never in the middle of a character.
TEST(LanguageLoad, LongValuesAreCut)
{
    TTempDir dir;
    std::string ascii(3000, 'x');
    std::string chinese;
    for (int i = 0; i < 700; ++i)
        chinese += "签";   // 3 bytes each: 2,100 bytes
    std::string exact(2047, 'y');
    WriteFile(dir.File("Language_chinese.ini"),
              "[MessageDlg]\nMsg0=" + ascii + "\nMsg1=" + chinese + "\nMsg2=" + exact + "\n");
    auto l = Load(dir.Path(), "Chinese");
    EXPECT_EQ(l->Msg0, std::string(2047, 'x'));
    EXPECT_EQ(l->Msg1.size(), 2046u);   // 682 whole characters
    EXPECT_EQ(l->Msg1, chinese.substr(0, 2046));
    EXPECT_EQ(l->Msg2, exact);
}
