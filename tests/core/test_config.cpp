// The settings store on a real config.ini in a temporary program folder:
// the file written on first start, odd values, the server list, protected
// passwords and the project path.
#include "TConfigU.h"
#include "TSecretBoxU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

namespace {
using plxtest::TTempDir;

// One key line of the file. Comparison is exact and with case, so a test also notices a changed
// spelling of a section or key.
struct TEntry {
    std::string Section, Key, Value;
    bool operator==(const TEntry& o) const { return Section == o.Section && Key == o.Key && Value == o.Value; }
};

// Lets GoogleTest print an entry in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& os, const TEntry& e)
{
    return os << "[" << e.Section << "] " << e.Key << "=" << e.Value;
}

// Every key line of the file in file order, with its section.
std::vector<TEntry> Entries(const std::string& path)
{
    std::vector<TEntry> out;
    std::istringstream in(plxtest::ReadAll(path));
    std::string line, section;
    while (std::getline(in, line)) {
        // The file has CRLF line ends and getline() removes just the "\n", so the "\r" would
        // otherwise end up in every value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.front() == '[') {
            // For "[Led]" the bracket is found at 4, so three characters from position 1 are
            // taken: "Led".
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        // Splits at the first "=", so a value may contain further ones, and blanks around a value
        // are kept for the tests to see.
        auto eq = line.find('=');
        out.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
    }
    return out;
}

// Returns the first match. "<absent>" keeps a missing key apart from one that is present with an
// empty value, which several defaults are.
std::string ValueOf(const std::string& path, const std::string& section, const std::string& key)
{
    for (const auto& e : Entries(path))
        if (e.Section == section && e.Key == key)
            return e.Value;
    return "<absent>";
}

// Binary mode keeps the "\r\n" of the tests as written. The temporary stream is closed at the end
// of the statement, so the text is complete before a TConfig reads it.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// SetUp() creates no settings object, because many tests first have to put their own config.ini in
// place. The key file lies in a separate folder, so the program folder holds just what a test or
// the settings store puts there.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("PLENVOX_KEY_FILE", m_Keys.File("secret.key").c_str(), 1); }
    void TearDown() override { unsetenv("PLENVOX_KEY_FILE"); }

    std::string Ini() const { return m_Dir.File("config.ini"); }
    // Stands for one program start: the constructor reads config.ini, fills in what is missing and
    // writes the file back if needed. Calling it again on the same folder shows what the next
    // start would find.
    std::unique_ptr<TConfig> Start() { return std::make_unique<TConfig>(m_Dir.Path()); }

    TTempDir m_Keys;
    TTempDir m_Dir;
};

TEST_F(ConfigTest, FirstStartWritesEveryKeyWithItsDefaultInOrder)
{
    auto cfg = Start();
    // The path ends with a separator, as the expected values below are built by plain joining.
    const std::string app = m_Dir.Path();
    // The full list in file order: 36 keys with their sections. A new setting has to be added here
    // at the place where the store writes it.
    const std::vector<TEntry> expected = {
        {"LastLogin", "LastUser", "Admin"},
        {"LastLogin", "LastPassword", ""},
        {"LastLogin", "LastAutoLogin", "0"},
        {"LastLogin", "LastRecordPWD", "0"},
        {"LastLogin", "SameAsServer", "1"},
        {"DBLogin", "DBServerName", "127.0.0.1"},
        {"DBLogin", "DBUser", "sa"},
        {"DBLogin", "DBPassword", "(protected)"},
        {"Con_Server", "SevNum", "1"},
        {"Con_Server", "SevPos", "0"},
        {"Con_Server", "Sev1", "127.0.0.1"},
        {"Con_Server", "NetPortNo", "4005"},
        {"COM_Setup", "ComPortNo", "1"},
        {"COM_Setup", "Baud", "9600"},
        {"COM_Setup", "ByteSize", "8"},
        {"COM_Setup", "Parity", "None"},
        {"COM_Setup", "StopBits", "1"},
        {"SysConfig", "ClientName", ""},
        {"SysConfig", "LastProjectFileName", app + "DB_MYSYS.mdb"},
        {"RFCOM_Setup", "RFComPortNo", "1"},
        {"RFCOM_Setup", "RFBaud", "9600"},
        {"RFCOM_Setup", "RFByteSize", "8"},
        {"RFCOM_Setup", "RFParity", "None"},
        {"RFCOM_Setup", "RFStopBits", "1"},
        {"DoorTcpSvr_Setup", "DoorTcpSvrPortNo", "8888"},
        {"Led", "Top", "0"},
        {"Led", "Left", "0"},
        {"Led", "IsMove", "1"},
        {"PicPath", "BgpicPath", app + "Images/Pic_BackGround.bmp"},
        {"PtPicPath", "PhotoPicPath", app + "Photo/"},
        {"EditList", "DeputationPath", ""},
        {"EditList", "NationPath", ""},
        {"EditList", "LanguagePath", ""},
        {"FontName", "FontNamePath", "Arial"},
        {"FontSize", "FontSizePath", "14"},
        {"Language", "LanguageFile", "Chinese"},
    };
    auto actual = Entries(Ini());
    // Stops the test when the counts differ, since the loop below uses one index for both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        // The one default that cannot be compared as text, because it is sealed. LastPassword
        // needs no such exception: an empty password is written empty.
        if (expected[i].Key == "DBPassword") {
            EXPECT_TRUE(plxsecret::IsProtected(actual[i].Value)) << actual[i];
            // The sealed text is random bytes in text form: it may contain
            // "qx" by chance, so check that it opens to the password instead.
            std::string plain;
            EXPECT_TRUE(plxsecret::Unprotect(actual[i].Value, plain));
            EXPECT_EQ(plain, "qx");
            continue;
        }
        EXPECT_EQ(actual[i], expected[i]);
    }

    // The members hold the same defaults.
    EXPECT_EQ(cfg->LastUser, "Admin");
    EXPECT_EQ(cfg->LastPassword, "");
    EXPECT_EQ(cfg->RightCode, "");
    EXPECT_FALSE(cfg->LastAutoLogin);
    EXPECT_TRUE(cfg->SameAsServer);
    EXPECT_EQ(cfg->DBPassword, "qx");
    EXPECT_EQ(cfg->ServerList, TStringVector{"127.0.0.1"});
    EXPECT_EQ(cfg->SevNum, 1);
    EXPECT_FLOAT_EQ(cfg->StopBits, 1.0f);
    EXPECT_EQ(cfg->GetLastProjectFileName(), app + "DB_MYSYS.mdb");
    EXPECT_TRUE(cfg->LedIsMove);
    EXPECT_EQ(cfg->FontSizePath, 14);
    EXPECT_EQ(cfg->LanguageFile, "Chinese");

    // A second start finds every key and changes nothing.
    const std::string before = plxtest::ReadAll(Ini());
    auto again = Start();
    EXPECT_EQ(plxtest::ReadAll(Ini()), before);
    EXPECT_EQ(again->DBPassword, "qx");
}

// One odd value in an otherwise empty file: what the member gets and what
// the file holds afterwards.
struct TOddCase {
    // Name becomes part of the test's name, so it must be unique and hold only letters and digits.
    // Raw is the value before the start, FileAfter the one after it; they differ where the store
    // rewrites the file.
    const char* Name;
    const char* Section;
    const char* Key;
    const char* Raw;
    const char* FileAfter;
    std::function<void(const TConfig&)> Check;
};

// ConfigTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ConfigOddValueTest : public ConfigTest, public ::testing::WithParamInterface<TOddCase> {};

TEST_P(ConfigOddValueTest, ReadsAndRewritesAsTheFileRulesSay)
{
    const TOddCase& c = GetParam();
    // For the case "WordForANumberGivesZero" this writes "[COM_Setup]", then "Baud=fast". All
    // other keys are missing and get their defaults during the same start.
    WriteFile(Ini(), std::string("[") + c.Section + "]\r\n" + c.Key + "=" + c.Raw + "\r\n");
    auto cfg = Start();
    EXPECT_EQ(ValueOf(Ini(), c.Section, c.Key), c.FileAfter);
    c.Check(*cfg);
}

// Three kinds of outcome appear here. "NONE", trimmed but compared with case, counts as missing
// and gives the default. Other odd values stay in the file while the member gets a fallback:
// "fast" gives a Baud of 0, not 9600. Some keys are corrected in the file too: "big" becomes 14,
// and IsMove "0" becomes "1". A fixed position is therefore stored as "-1", not "0".
const TOddCase kOddCases[] = {
    {"NoneIsMissing", "SysConfig", "ClientName", "NONE", "", [](const TConfig& c) { EXPECT_EQ(c.ClientName, ""); }},
    {"NoneWithBlanksIsMissing", "LastLogin", "LastUser", "  NONE ", "Admin",
     [](const TConfig& c) { EXPECT_EQ(c.LastUser, "Admin"); }},
    {"NoneComparesWithCase", "LastLogin", "LastUser", "none", "none",
     [](const TConfig& c) { EXPECT_EQ(c.LastUser, "none"); }},
    {"FlagOtherThanOneOrZero", "LastLogin", "LastAutoLogin", "yes", "yes",
     [](const TConfig& c) { EXPECT_FALSE(c.LastAutoLogin); }},
    {"FlagOne", "LastLogin", "LastRecordPWD", "1", "1", [](const TConfig& c) { EXPECT_TRUE(c.LastRecordPWD); }},
    {"SameAsServerWord", "LastLogin", "SameAsServer", "abc", "abc",
     [](const TConfig& c) { EXPECT_FALSE(c.SameAsServer); }},
    {"SameAsServerZero", "LastLogin", "SameAsServer", "0", "0", [](const TConfig& c) { EXPECT_FALSE(c.SameAsServer); }},
    {"WordForANumberGivesZero", "COM_Setup", "Baud", "fast", "fast", [](const TConfig& c) { EXPECT_EQ(c.Baud, 0); }},
    {"NumberKept", "COM_Setup", "Baud", "19200", "19200", [](const TConfig& c) { EXPECT_EQ(c.Baud, 19200); }},
    {"WordForStopBitsFails", "COM_Setup", "StopBits", "one", "one",
     [](const TConfig& c) { EXPECT_EQ(c.StopBits, 0.0f); }},
    {"StopBitsOneAndAHalf", "RFCOM_Setup", "RFStopBits", "1.5", "1.5",
     [](const TConfig& c) { EXPECT_FLOAT_EQ(c.RFStopBits, 1.5f); }},
    {"SevPosMinusOne", "Con_Server", "SevPos", "-1", "-1", [](const TConfig& c) { EXPECT_EQ(c.SevPos, -1); }},
    {"FontSizeWordReplaced", "FontSize", "FontSizePath", "big", "14",
     [](const TConfig& c) { EXPECT_EQ(c.FontSizePath, 14); }},
    {"FontNameKept", "FontName", "FontNamePath", "Courier New", "Courier New",
     [](const TConfig& c) { EXPECT_EQ(c.FontNamePath, "Courier New"); }},
    {"IsMoveMinusOneIsFixed", "Led", "IsMove", "-1", "-1", [](const TConfig& c) { EXPECT_FALSE(c.LedIsMove); }},
    {"IsMoveZeroRewrittenMovable", "Led", "IsMove", "0", "1", [](const TConfig& c) { EXPECT_TRUE(c.LedIsMove); }},
    {"TopZeroRewritten", "Led", "Top", "0", "0", [](const TConfig& c) { EXPECT_EQ(c.LedTop, 0); }},
    {"TopWordReplaced", "Led", "Left", "abc", "0", [](const TConfig& c) { EXPECT_EQ(c.LedLeft, 0); }},
    {"TopKept", "Led", "Top", "240", "240", [](const TConfig& c) { EXPECT_EQ(c.LedTop, 240); }},
    {"EditListKept", "EditList", "NationPath", "Han,Hui,", "Han,Hui,",
     [](const TConfig& c) { EXPECT_EQ(c.NationPath, "Han,Hui,"); }},
    {"LanguageEnglish", "Language", "LanguageFile", "English", "English",
     [](const TConfig& c) { EXPECT_EQ(c.LanguageFile, "English"); }},
};

// Uses the Name of each case instead of a running number, so a failure names the rule that broke.
INSTANTIATE_TEST_SUITE_P(Values, ConfigOddValueTest, ::testing::ValuesIn(kOddCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ConfigTest, MissingProjectPictureAndPhotoFolderAreReplacedExistingOnesKept)
{
    const std::string app = m_Dir.Path();
    const std::string pic = m_Dir.File("hall.bmp");
    const std::string photos = m_Dir.File("faces/");
    WriteFile(pic, "BM");
    std::filesystem::create_directory(photos);
    const std::string project = m_Dir.File("meeting.plx");
    // An empty file is enough: at start-up the project only has to exist, its content is not
    // examined.
    WriteFile(project, "");

    WriteFile(Ini(), "[SysConfig]\r\nLastProjectFileName=" + project + "\r\n[PicPath]\r\nBgpicPath=" + pic +
                         "\r\n[PtPicPath]\r\nPhotoPicPath=" + photos + "\r\n");
    {
        // First start: all three paths exist and must come through unchanged. The object is gone
        // before the files are changed below.
        auto cfg = Start();
        EXPECT_EQ(cfg->GetLastProjectFileName(), project);
        EXPECT_EQ(cfg->BgpicPath, pic);
        EXPECT_EQ(cfg->PhotoPicPath, photos);
    }

    // The project file was deleted, the picture moved, and the delegate
    // editor left a photo file's path where the folder belongs.
    std::filesystem::remove(project);
    std::filesystem::remove(pic);
    const std::string photoFile = photos + "a.jpg";
    WriteFile(photoFile, "x");
    // This start already replaces the missing project and picture. The photo path is still good
    // here, and the next line puts the wrong one into the file.
    auto cfg = Start();
    ASSERT_EQ(cfg->WritePhotoPicPath(photoFile), 1);
    // A write does not reach the member or check the path, so it takes another start to see the
    // correction. The path does exist, but as a file and not as a folder, and so it is replaced.
    cfg = Start();
    EXPECT_EQ(cfg->GetLastProjectFileName(), app + "DB_MYSYS.mdb");
    EXPECT_EQ(ValueOf(Ini(), "SysConfig", "LastProjectFileName"), app + "DB_MYSYS.mdb");
    EXPECT_EQ(cfg->BgpicPath, app + "Images/Pic_BackGround.bmp");
    EXPECT_EQ(ValueOf(Ini(), "PicPath", "BgpicPath"), app + "Images/Pic_BackGround.bmp");
    EXPECT_EQ(cfg->PhotoPicPath, app + "Photo/");
    EXPECT_EQ(ValueOf(Ini(), "PtPicPath", "PhotoPicPath"), app + "Photo/");
}

TEST_F(ConfigTest, ServerListSkipsGapsAndAddServerAppendsNewAddressesOnly)
{
    // SevNum=3 makes the store look at Sev1 to Sev3. Sev2 is missing and skipped, Sev3 is trimmed,
    // and Sev4 lies beyond the count, which leaves two addresses.
    WriteFile(Ini(), "[Con_Server]\r\nSevNum=3\r\nSev1=10.0.0.1\r\nSev3= host-b \r\nSev4=ignored\r\n");
    auto cfg = Start();
    EXPECT_EQ(cfg->ServerList, (TStringVector{"10.0.0.1", "host-b"}));
    // SevNum keeps the number from the file and is not adjusted to the two entries found.
    EXPECT_EQ(cfg->SevNum, 3);

    const std::string before = plxtest::ReadAll(Ini());
    // A result of 0 means nothing was added. Blank text and an address already in the list both
    // count, the latter after trimming, and the file must stay byte for byte the same.
    EXPECT_EQ(cfg->AddServer("   "), 0);
    EXPECT_EQ(cfg->AddServer(""), 0);
    EXPECT_EQ(cfg->AddServer(" 10.0.0.1 "), 0);
    EXPECT_EQ(plxtest::ReadAll(Ini()), before);

    EXPECT_EQ(cfg->AddServer("HOST-B"), 1);   // differs only in case: a new entry
    EXPECT_EQ(cfg->ServerList, (TStringVector{"10.0.0.1", "host-b", "HOST-B"}));
    // Counted up from the stored 3, not from the length of the list, which went from two to three.
    EXPECT_EQ(cfg->SevNum, 4);
    EXPECT_EQ(ValueOf(Ini(), "Con_Server", "Sev1"), "10.0.0.1");
    // Adding an address writes the whole list again without the gap: "host-b" moves from Sev3 to
    // Sev2 and the new entry takes Sev3.
    EXPECT_EQ(ValueOf(Ini(), "Con_Server", "Sev2"), "host-b");
    EXPECT_EQ(ValueOf(Ini(), "Con_Server", "Sev3"), "HOST-B");
    EXPECT_EQ(ValueOf(Ini(), "Con_Server", "Sev4"), "ignored");   // beyond the list: untouched
    EXPECT_EQ(ValueOf(Ini(), "Con_Server", "SevNum"), "4");
}

TEST_F(ConfigTest, NoServerKeysGiveTheLoopbackEntryAndSevNumStays)
{
    // With a count of 0 no address is read at all. The store then puts the loopback address into
    // the list and into Sev1, but leaves the count as it was.
    WriteFile(Ini(), "[Con_Server]\r\nSevNum=0\r\n");
    auto cfg = Start();
    EXPECT_EQ(cfg->ServerList, TStringVector{"127.0.0.1"});
    EXPECT_EQ(cfg->SevNum, 0);
    EXPECT_EQ(ValueOf(Ini(), "Con_Server", "Sev1"), "127.0.0.1");
    EXPECT_EQ(ValueOf(Ini(), "Con_Server", "SevNum"), "0");
}

TEST_F(ConfigTest, PasswordsAreNeverInTheFileInClearText)
{
    auto cfg = Start();
    ASSERT_EQ(cfg->WriteLastPassword("s3cret pass"), 1);
    ASSERT_EQ(cfg->WriteDBPassword("db-Pa55"), 1);
    // Read after both writes. The searches cover the entire file, so a clear text copy under any
    // key would be found.
    std::string text = plxtest::ReadAll(Ini());
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_EQ(text.find("db-Pa55"), std::string::npos);
    EXPECT_TRUE(plxsecret::IsProtected(ValueOf(Ini(), "LastLogin", "LastPassword")));

    // A write leaves the members alone, so a new start is needed to show that the sealed values
    // open to the original texts.
    auto again = Start();
    EXPECT_EQ(again->LastPassword, "s3cret pass");
    EXPECT_EQ(again->DBPassword, "db-Pa55");

    // An empty password is written empty.
    ASSERT_EQ(again->WriteLastPassword(""), 1);
    // No sealed form is made for an empty password, so an empty value in the file means "no
    // password" and not a failed seal.
    EXPECT_EQ(ValueOf(Ini(), "LastLogin", "LastPassword"), "");
}

TEST_F(ConfigTest, PasswordsInClearTextFromOlderFilesStillReadAndGetProtected)
{
    // Both passwords stand unsealed in the file. One start has to use them as they are and replace
    // them in the file by their sealed forms.
    WriteFile(Ini(), "[LastLogin]\r\nLastPassword=old pw\r\n[DBLogin]\r\nDBPassword=legacy\r\n");
    auto cfg = Start();
    EXPECT_EQ(cfg->LastPassword, "old pw");
    EXPECT_EQ(cfg->DBPassword, "legacy");
    std::string text = plxtest::ReadAll(Ini());
    EXPECT_EQ(text.find("old pw"), std::string::npos);
    EXPECT_EQ(text.find("legacy"), std::string::npos);
    // This start reads the sealed form written by the first one, so the conversion must not have
    // changed the password.
    EXPECT_EQ(Start()->LastPassword, "old pw");

    // A protected value that does not open (another user's key) is used as it stands.
    WriteFile(Ini(), "[LastLogin]\r\nLastPassword=enc:AAAA\r\n");
    // This text only begins like a sealed value. A value really made by Protect() with a different
    // key is treated differently: it reads as empty and is reported.
    EXPECT_EQ(Start()->LastPassword, "enc:AAAA");
}

TEST_F(ConfigTest, WriteOperationsUseTheFileForms)
{
    auto cfg = Start();
    EXPECT_EQ(cfg->WriteLedIsMove(false), 1);
    // Written as "-1" because a "0" in the file would be turned into "1", that is movable, at the
    // next start.
    EXPECT_EQ(ValueOf(Ini(), "Led", "IsMove"), "-1");
    EXPECT_EQ(cfg->WriteLedIsMove(true), 1);
    EXPECT_EQ(ValueOf(Ini(), "Led", "IsMove"), "1");
    EXPECT_EQ(cfg->WriteSameAsServer(" 0 "), 1);
    EXPECT_EQ(ValueOf(Ini(), "LastLogin", "SameAsServer"), "0");
    EXPECT_EQ(cfg->WriteStopBits(1.5f), 1);
    // The number is written in its shortest form with a point: 1.5 gives "1.5", and 2.0 below
    // gives "2" without decimals.
    EXPECT_EQ(ValueOf(Ini(), "COM_Setup", "StopBits"), "1.5");
    EXPECT_EQ(cfg->WriteRFStopBits(2.0f), 1);
    EXPECT_EQ(ValueOf(Ini(), "RFCOM_Setup", "RFStopBits"), "2");

    // A write does not touch the member, except the project path.
    cfg->LastUser = "before";
    EXPECT_EQ(cfg->WriteLastUser("Clerk"), 1);
    EXPECT_EQ(cfg->LastUser, "before");
    // The exception: the member changes together with the file, so whoever asks for the project
    // path next gets the new one.
    EXPECT_EQ(cfg->WriteLastProjectFileName(m_Dir.File("new.plx")), 1);
    EXPECT_EQ(cfg->GetLastProjectFileName(), m_Dir.File("new.plx"));
    EXPECT_EQ(ValueOf(Ini(), "SysConfig", "LastProjectFileName"), m_Dir.File("new.plx"));
}

TEST_F(ConfigTest, AFolderThatCannotBeWrittenStillGivesTheDefaults)
{
    // The folder does not exist, so reading and writing config.ini both fail. The constructor must
    // neither throw nor create the folder, and the members still get their defaults.
    TConfig cfg(m_Dir.File("missing/folder/"));
    EXPECT_EQ(cfg.LastUser, "Admin");
    EXPECT_EQ(cfg.Baud, 9600);
    EXPECT_EQ(cfg.DBPassword, "qx");
    EXPECT_EQ(cfg.GetLastProjectFileName(), m_Dir.File("missing/folder/DB_MYSYS.mdb"));
    // At start-up the failure went unreported, but a single write tells its caller with -1.
    EXPECT_EQ(cfg.WriteBaud(4800), -1);
    EXPECT_FALSE(std::filesystem::exists(m_Dir.File("missing")));
}
}

// The key file is never replaced: a key file cut short is reported and left
// as it is, the passwords it sealed read as empty meanwhile (the operator
// types them again) and stay in config.ini, and they open again once the
// key file is restored.
TEST_F(ConfigTest, ADamagedKeyFileIsReportedAndNeverReplaced)
{
    const std::string key = m_Keys.File("secret.key");
    {
        // This start and the two writes create the key file and seal both passwords with it; the
        // loop below damages that key.
        auto cfg = Start();
        ASSERT_EQ(cfg->WriteLastPassword("pw 1"), 1);
        ASSERT_EQ(cfg->WriteDBPassword("db 2"), 1);
    }
    const std::string goodKey = plxtest::ReadAll(key);
    // A good key file is exactly 32 bytes long, and the three cases break that length with 10, 0
    // and 33 bytes.
    ASSERT_EQ(goodKey.size(), 32u);
    // Kept to prove in each round that the sealed text in config.ini survives while its key is
    // unusable.
    const std::string sealed = ValueOf(Ini(), "LastLogin", "LastPassword");

    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    const TCase cases[] = {{"cut short", goodKey.substr(0, 10)}, {"empty", ""}, {"one byte too many", goodKey + "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(key, c.Bytes);
        auto cfg = Start();
        EXPECT_TRUE(cfg->SecretsUnreadable());
        EXPECT_EQ(cfg->LastPassword, "");
        // Empty and not the default "qx": the key is present in config.ini, so its value is
        // unreadable, not missing.
        EXPECT_EQ(cfg->DBPassword, "");
        EXPECT_EQ(cfg->SecretProblem(), plxsecret::TKeyProblem::Damaged);
        // The text for the operator has to name the key file, since that is the file to restore.
        EXPECT_NE(plxsecret::KeyProblemText(cfg->SecretProblem(), true).find(key), std::string::npos);
        // Nothing is sealed with another key, nothing overwritten.
        EXPECT_EQ(cfg->WriteLastPassword("new"), -1);
        // Protect() signals failure by an empty string. A caller must not store that as a value,
        // as it would read like an empty password; WriteLastPassword() returns -1 and leaves the
        // file alone.
        EXPECT_EQ(plxsecret::Protect("x"), "");
        EXPECT_EQ(plxtest::ReadAll(key), c.Bytes);
        EXPECT_EQ(ValueOf(Ini(), "LastLogin", "LastPassword"), sealed);
    }
    // Putting the same 32 bytes back is all it takes; both passwords open again without being
    // typed.
    WriteFile(key, goodKey);
    auto cfg = Start();
    EXPECT_FALSE(cfg->SecretsUnreadable());
    EXPECT_EQ(cfg->LastPassword, "pw 1");
    EXPECT_EQ(cfg->DBPassword, "db 2");
}

TEST_F(ConfigTest, AnotherUsersSealedPasswordIsReportedNotUsed)
{
    std::string foreign;
    {
        TTempDir other;
        // The key path is taken from the environment when sealing, so switching the variable for
        // one call gives a value made with a different key. It must point back to the test's own
        // key before Start().
        setenv("PLENVOX_KEY_FILE", other.File("k").c_str(), 1);
        foreign = plxsecret::Protect("theirs");
        setenv("PLENVOX_KEY_FILE", m_Keys.File("secret.key").c_str(), 1);
    }
    // Guards the test itself: if sealing had failed, the text would be empty and the checks below
    // would be about a missing password.
    ASSERT_TRUE(plxsecret::LooksSealed(foreign));
    WriteFile(Ini(), "[LastLogin]\r\nLastPassword=" + foreign + "\r\n");
    auto cfg = Start();
    EXPECT_EQ(cfg->LastPassword, "");
    EXPECT_TRUE(cfg->SecretsUnreadable());
    EXPECT_EQ(cfg->SecretProblem(), plxsecret::TKeyProblem::WrongKey);
    // The value stays in the file although it cannot be used here, so it still opens for the user
    // whose key sealed it.
    EXPECT_EQ(ValueOf(Ini(), "LastLogin", "LastPassword"), foreign);
}

// A new key file is private from its first byte, made in a private folder,
// and leaves no temporary file beside it.
TEST_F(ConfigTest, ANewKeyFileIsOwnerOnly)
{
    // The folder "sub" does not exist yet, so the first sealing has to create both the folder and
    // the key file.
    const std::string key = m_Keys.File("sub/secret.key");
    setenv("PLENVOX_KEY_FILE", key.c_str(), 1);
    ASSERT_FALSE(plxsecret::Protect("x").empty());
    namespace fs = std::filesystem;
    // Masking with perms::all leaves the nine read, write and execute bits: 0600 for the file and
    // 0700 for the folder. Any right for group or others fails the test.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(m_Keys.File("sub")).permissions() & fs::perms::all, fs::perms::owner_all);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_Keys.File("sub")))
        names.push_back(e.path().filename().string());
    // Compares the complete listing, so any leftover file fails the test, whatever its name.
    EXPECT_EQ(names, std::vector<std::string>{"secret.key"});
    EXPECT_EQ(plxsecret::KeyProblem(), plxsecret::TKeyProblem::None);
}

// Without HOME and XDG_CONFIG_HOME the key goes under the account's own home
// folder from the user database, never into a folder other users share.
TEST_F(ConfigTest, WithoutHomeTheKeyNeverGoesToASharedFolder)
{
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the pointers from getenv() may become invalid when the environment
    // is changed below.
    const std::string savedHome = home ? home : "", savedXdg = xdg ? xdg : "";
    // An explicit key file would take precedence over the home folder and hide the rule under
    // test.
    unsetenv("PLENVOX_KEY_FILE");
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    const std::string path = plxsecret::KeyFilePath();
    // Restored before the checks, so that a failing one cannot leave later tests without a home. A
    // variable that was not set stays unset instead of becoming empty.
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    if (xdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    // Searching backwards from position 0 can match only at the start, so this tests whether the
    // path begins with "/tmp".
    EXPECT_EQ(path.rfind("/tmp", 0), std::string::npos) << path;
    EXPECT_EQ(path.rfind("/var/tmp", 0), std::string::npos) << path;
    // An empty path is accepted: when no home folder can be found, having no key file is better
    // than one in a shared place.
    if (!path.empty())
        EXPECT_NE(path.find("/.config/plenvox/secret.key"), std::string::npos) << path;
}

// config.ini is written once at start-up, however many keys are missing,
// and not at all when none is.
TEST_F(ConfigTest, StartUpWritesTheFileAtMostOnce)
{
    // All 36 keys are missing here and still cause one write. The counter belongs to the object,
    // so the second start begins at zero and stays there.
    EXPECT_EQ(Start()->FileWrites(), 1u);
    const std::string first = plxtest::ReadAll(Ini());
    EXPECT_EQ(Start()->FileWrites(), 0u);
    EXPECT_EQ(plxtest::ReadAll(Ini()), first);
    // Writes that belong together make one write; single writes go at once.
    auto cfg = Start();
    {
        // Holds back the writes until the end of the block, where its destructor sends them to the
        // file together. Inside the block the file therefore still shows the old 9600.
        TConfig::TUpdate once(*cfg);
        cfg->WriteBaud(19200);
        cfg->WriteParity("Even");
        EXPECT_EQ(ValueOf(Ini(), "COM_Setup", "Baud"), "9600");
    }
    EXPECT_EQ(cfg->FileWrites(), 1u);
    EXPECT_EQ(ValueOf(Ini(), "COM_Setup", "Baud"), "19200");
    EXPECT_EQ(ValueOf(Ini(), "COM_Setup", "Parity"), "Even");
    cfg->WriteByteSize(7);
    // Outside such a block the write goes out at once: the count rises from 1 to 2.
    EXPECT_EQ(cfg->FileWrites(), 2u);
    EXPECT_EQ(ValueOf(Ini(), "COM_Setup", "ByteSize"), "7");
}

// The INI layer keeps its index of sections and keys right as lines are
// inserted, within one batch of writes and across batches: every key reads
// back as a fresh reading of the file gives it, and a key of a section that
// comes twice goes to its first occurrence.
TEST(IniFile, WritesInABatchKeepEveryKeyWhereAFreshReadingFindsIt)
{
    TTempDir dir;
    const std::string path = dir.File("t.ini");
    // Sections compare without case, so the later [a] repeats [A]. It has a key of its own to show
    // which of the two a search uses, and the comment and the blank line check that other lines do
    // not upset the index.
    WriteFile(path, "; head\r\n[A]\r\na1=1\r\n\r\n[B]\r\nb1=1\r\n[a]\r\nx=dup\r\n[C]\r\nc1=1\r\n");
    TIniFile ini(path);
    // Updates nest: two begins need two ends, and only the last end writes the file.
    ini.BeginUpdate();
    ini.BeginUpdate();
    // Goes into the first section A. The lines of B and C move down by one, so their places in the
    // index must move too, or the following writes would land in the wrong section.
    ini.WriteString("a", "a2", "2");    // inserted in the middle: everything below moves
    ini.WriteString("B", "b2", "2");
    ini.WriteString("D", "d1", "1");    // a new section at the end
    // Finds "a1" without regard to case and changes that line instead of adding one. The line also
    // takes over the new spelling, as the list of names further down shows.
    ini.WriteString("A", "A1", "one");  // an existing key, after the moves
    ini.WriteString("c", "c2", "2");
    // Must find the section D that was added earlier in the same batch, although it is not in the
    // file yet.
    ini.WriteString("d", "d2", "2");
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_EQ(ini.Writes(), 0u);   // the inner end does not write
    // Reads see the values of an open batch, before anything is on disk.
    EXPECT_EQ(ini.ReadString("A", "a2", "?"), "2");
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_EQ(ini.Writes(), 1u);
    // The default coming back means "not found": x stands only in the repeated section.
    EXPECT_EQ(ini.ReadString("A", "x", "?"), "?");   // the second [a] is not searched
    // A second reader builds its index from the file alone. The loop compares both, so an index
    // that went wrong during the inserts shows as a difference.
    TIniFile fresh(path);
    const std::vector<std::tuple<const char*, const char*, const char*>> expected = {
        {"A", "a1", "one"}, {"A", "a2", "2"}, {"B", "b1", "1"}, {"B", "b2", "2"},
        {"C", "c1", "1"},   {"C", "c2", "2"}, {"D", "d1", "1"}, {"D", "d2", "2"}};
    for (const auto& [s, k, v] : expected) {
        EXPECT_EQ(ini.ReadString(s, k, "?"), v) << s << "/" << k;
        EXPECT_EQ(fresh.ReadString(s, k, "?"), v) << s << "/" << k;
    }
    EXPECT_EQ(fresh.ReadSection("A"), (std::vector<std::string>{"A1", "a2"}));   // the name as last written
    EXPECT_EQ(fresh.ReadSection("D"), (std::vector<std::string>{"d1", "d2"}));
    // A value written again unchanged writes nothing.
    EXPECT_TRUE(ini.WriteString("B", "b1", "1"));
    EXPECT_EQ(ini.Writes(), 1u);
}
