/*
 * Loads the program's settings from an ini file into members and writes single keys back. The
 * constructor opens the file and runs LoadAll, which calls a Read method per key and, on 0, sets a
 * default and stores it with the matching Write method. Read methods answer 1 for read, 0 for
 * absent and -1 for failed; they rest on a few helpers that differ in how they treat zero and
 * malformed text. Most Write methods change the file alone, so callers set the member themselves.
 * Passwords pass through plxsecret in both directions.
 */
#include "TConfigU.h"

#include "TDBSchemaU.h"
#include "TFileOpsU.h"
#include "TSecretBoxU.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace {
// These are the section names in the file. Renaming one makes the values already stored under it
// look absent, and LoadAll would then write defaults under the new name.
const char* const kLastLogin = "LastLogin";
const char* const kDBLogin = "DBLogin";
const char* const kConServer = "Con_Server";
const char* const kComSetup = "COM_Setup";
const char* const kSysConfig = "SysConfig";
const char* const kRFComSetup = "RFCOM_Setup";
const char* const kDoorTcpSvr = "DoorTcpSvr_Setup";
const char* const kLed = "Led";
const char* const kPicPath = "PicPath";
const char* const kPtPicPath = "PtPicPath";
const char* const kEditList = "EditList";
const char* const kFontName = "FontName";
const char* const kFontSize = "FontSize";
const char* const kLanguage = "Language";

// Handed to the ini reader as the default text, so a key that is absent and a key holding "NONE"
// look the same.
const char* const kNone = "NONE";
const char* const kLoopback = "127.0.0.1";
// A value is read into a buffer of 1,024 bytes: at most 1,023 are seen.
constexpr size_t kValueLimit = 1023;

// A whole number in decimal (or hexadecimal with "$" or "0x"); false for any
// other text.
bool ParseInt(const std::string& text, int& out)
{
    std::string t = TrimStr(text);
    if (t.empty())
        return false;
    // The sign is taken off first, then the prefix chooses the base: "$1F" gives 31, "-0x10" gives
    // -16 and "42" stays decimal.
    int base = 10;
    size_t from = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        from = 1;
    }
    if (t.compare(from, 1, "$") == 0) {
        base = 16;
        from += 1;
    } else if (t.size() > from + 1 && t[from] == '0' && (t[from + 1] == 'x' || t[from + 1] == 'X')) {
        base = 16;
        from += 2;
    }
    // Catches a text that is only a sign or a prefix, such as "-", "$" or "0x".
    if (from >= t.size())
        return false;
    long long v = 0;
    auto [end, ec] = std::from_chars(t.data() + from, t.data() + t.size(), v, base);
    // Parsing has to reach the end of the text, so "96oo" is refused instead of being read as 96.
    if (ec != std::errc() || end != t.data() + t.size())
        return false;
    if (negative)
        v = -v;
    // The value is parsed in a wider type so that a number like 3000000000 is refused here and not
    // cut down to an int. out is untouched on each false return.
    if (v < INT_MIN || v > INT_MAX)
        return false;
    out = int(v);
    return true;
}

// Reads a decimal number with a dot whatever the locale; "1,5" is refused because parsing stops at
// the comma. out changes only on success.
bool ParseFloat(const std::string& text, float& out)
{
    std::string t = TrimStr(text);
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    if (t.empty())
        return false;
    float v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size())
        return false;
    out = v;
    return true;
}

// The shortest text that reads back as the same number ("1", "1.5", "2"),
// whatever the locale.
std::string FormatNumber(float v)
{
    char buf[32];
    // The buffer is larger than the shortest form of any float, so the "0" below is only a
    // fallback.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string Limit(std::string v)
{
    if (v.size() <= kValueLimit)
        return v;
    // v[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte (binary
    // 10xxxxxx), the cut lies inside a character and moves back. A three-byte character at 1022 to
    // 1024 moves the cut from 1023 to 1022, so the whole character goes.
    size_t cut = kValueLimit;
    while (cut > 0 && (static_cast<unsigned char>(v[cut]) & 0xC0) == 0x80)
        --cut;   // never split a character
    v.resize(cut);
    return v;
}
}

TConfig::TConfig(const std::string& appPath) : TConfig(TProgramFolders(appPath))
{
}

// An exception while opening or loading does not leave the constructor. m_Ini stays null if the
// file object could not be made, which is why TUpdate and FileWrites test it.
TConfig::TConfig(const TProgramFolders& folders) : m_Folders(folders), m_FileName(folders.ConfigFile())
{
    try {
        m_Ini = std::make_unique<TIniFile>(m_FileName);
        LoadAll();
    } catch (...) {
        // Start-up goes on with what was read.
    }
}

TConfig::~TConfig() = default;

std::string TConfig::GetLastProjectFileName() const
{
    // The copy to be returned is made under the lock, so a caller never holds a reference to a
    // string that another thread is replacing.
    std::lock_guard<std::mutex> g(m_ProjectMutex);
    return m_LastProjectFileName;
}

// Changes the member alone; WriteLastProjectFileName also stores the path in the file.
void TConfig::SetLastProjectFileName(const std::string& path)
{
    std::lock_guard<std::mutex> g(m_ProjectMutex);
    m_LastProjectFileName = path;
}

// Brackets a group of writes for as long as the object lives. The matching EndUpdate is in the
// destructor, so it also runs on an early return or an exception.
TConfig::TUpdate::TUpdate(TConfig& c) : m_Config(c)
{
    if (m_Config.m_Ini)
        m_Config.m_Ini->BeginUpdate();
}

TConfig::TUpdate::~TUpdate()
{
    if (m_Config.m_Ini)
        m_Config.m_Ini->EndUpdate();
}

bool TConfig::EnglishInUse() const
{
    // Looks for the word anywhere and ignores case, so "English" and "my-ENGLISH" both count.
    return LowerAscii(LanguageFile).find("english") != std::string::npos;
}

unsigned long TConfig::FileWrites() const
{
    return m_Ini ? m_Ini->Writes() : 0;
}

// ---------------------------------------------------------------- LoadAll

int TConfig::LoadAll()
{
    // Declared before the try block, so the update ends only when the method returns, after the
    // last default has been written.
    TUpdate once(*this);
    try {
        // The pattern for the keys that follow: 0 means absent, so a default is set and written,
        // and the file is complete after the first run. On -1 the member keeps its value and the
        // file is left alone.
        if (ReadLastUser(LastUser) == 0) {
            LastUser = plxschema::FirstAccountUser();
            WriteLastUser(LastUser);
        }
        // A password needs the three-way answer: 0 stores the default, 1 may still have to be
        // sealed in the file, and -1 changes nothing.
        if (int r = ReadLastPassword(LastPassword); r == 0) {
            LastPassword.clear();
            WriteLastPassword(LastPassword);
        } else if (r == 1) {
            UpgradeClearPassword(kLastLogin, "LastPassword", LastPassword);
        }
        if (ReadLastAutoLogin(LastAutoLogin) == 0) {
            LastAutoLogin = false;
            WriteLastAutoLogin("0");
        }
        if (ReadLastRecordPWD(LastRecordPWD) == 0) {
            LastRecordPWD = false;
            WriteLastRecordPWD("0");
        }
        if (ReadDBServerName(DBServerName) == 0) {
            DBServerName = kLoopback;
            WriteDBServerName(DBServerName);
        }
        if (ReadDBUser(DBUser) == 0) {
            DBUser = "sa";
            WriteDBUser(DBUser);
        }
        if (int r = ReadDBPassword(DBPassword); r == 0) {
            DBPassword = "qx";
            WriteDBPassword(DBPassword);
        } else if (r == 1) {
            UpgradeClearPassword(kDBLogin, "DBPassword", DBPassword);
        }
        // Has to come before ReadServerList, which uses SevNum as the number of Sev keys to look
        // for.
        if (ReadSevNum(SevNum) == 0) {
            SevNum = 1;
            WriteSevNum(SevNum);
        }
        if (ReadSevPos(SevPos) == 0) {
            SevPos = 0;
            WriteSevPos(SevPos);
        }
        // Also 0 when SevNum is 0 or less, or when none of the numbered keys holds an address; the
        // list then gets the loopback address as its one entry.
        if (ReadServerList(ServerList) == 0) {
            ServerList = {kLoopback};
            WriteServerList(ServerList);   // SevNum stays as it is
        }
        if (ReadNetPortNo(NetPortNo) == 0) {
            NetPortNo = 4005;
            WriteNetPortNo(NetPortNo);
        }
        if (ReadComPortNo(ComPortNo) == 0) {
            ComPortNo = 1;
            WriteComPortNo(ComPortNo);
        }
        if (ReadBaud(Baud) == 0) {
            Baud = 9600;
            WriteBaud(Baud);
        }
        if (ReadByteSize(ByteSize) == 0) {
            ByteSize = 8;
            WriteByteSize(ByteSize);
        }
        if (ReadParity(Parity) == 0) {
            Parity = "None";
            WriteParity(Parity);
        }
        if (ReadStopBits(StopBits) == 0) {
            StopBits = 1.0f;
            WriteStopBits(StopBits);
        }
        if (ReadSameAsServer(SameAsServer) == 0) {
            SameAsServer = true;
            WriteSameAsServer("1");
        }
        if (ReadClientName(ClientName) == 0) {
            ClientName.clear();
            WriteClientName(ClientName);
        }
        {
            std::string path;
            // Read into a local and passed on through the setter, because the member may be
            // touched only under m_ProjectMutex. On 1 the file already holds the path, so nothing
            // is written.
            int r = ReadLastProjectFileName(path);
            if (r == 1)
                SetLastProjectFileName(path);
            else if (r == 0)
                WriteLastProjectFileName(DefaultProjectFileName());
            // A project file that is gone: the template takes its place (the
            // loading threads create it when it is missing too).
            if (!plxfile::FileExists(GetLastProjectFileName()))
                WriteLastProjectFileName(DefaultProjectFileName());
        }
        // The RF port repeats the COM_Setup keys in a section of its own with the same defaults,
        // so the two ports can be set independently.
        if (ReadRFComPortNo(RFComPortNo) == 0) {
            RFComPortNo = 1;
            WriteRFComPortNo(RFComPortNo);
        }
        if (ReadRFBaud(RFBaud) == 0) {
            RFBaud = 9600;
            WriteRFBaud(RFBaud);
        }
        if (ReadRFByteSize(RFByteSize) == 0) {
            RFByteSize = 8;
            WriteRFByteSize(RFByteSize);
        }
        if (ReadRFParity(RFParity) == 0) {
            RFParity = "None";
            WriteRFParity(RFParity);
        }
        if (ReadRFStopBits(RFStopBits) == 0) {
            RFStopBits = 1.0f;
            WriteRFStopBits(RFStopBits);
        }
        if (ReadDoorTcpSvrPortNo(DoorTcpSvrPortNo) == 0) {
            DoorTcpSvrPortNo = 8888;
            WriteDoorTcpSvrPortNo(DoorTcpSvrPortNo);
        }
        // ReadIniInt answers 0 for a stored 0 as well. Since the default is also 0, that position
        // is kept; it is merely written again.
        if (ReadLedTop(LedTop) == 0) {
            LedTop = 0;
            WriteLedTop(LedTop);
        }
        if (ReadLedLeft(LedLeft) == 0) {
            LedLeft = 0;
            WriteLedLeft(LedLeft);
        }
        if (ReadLedIsMove(LedIsMove) == 0) {
            LedIsMove = true;
            WriteLedIsMove(LedIsMove);
        }
        // The default is taken not only when the key is absent but also when the stored file no
        // longer exists, so a moved picture does not leave a dead path behind. The photo folder
        // below follows the same rule.
        if (ReadBgpicPath(BgpicPath) == 0 || !plxfile::FileExists(BgpicPath)) {
            BgpicPath = DefaultBgpicPath();
            WriteBgpicPath(BgpicPath);
        }
        if (ReadPhotoPicPath(PhotoPicPath) == 0 || !plxfile::DirectoryExists(PhotoPicPath)) {
            PhotoPicPath = DefaultPhotoPicPath();
            WritePhotoPicPath(PhotoPicPath);
        }
        if (ReadDeputationPath(DeputationPath) == 0) {
            DeputationPath.clear();
            WriteDeputationPath(DeputationPath);
        }
        if (ReadNationPath(NationPath) == 0) {
            NationPath.clear();
            WriteNationPath(NationPath);
        }
        if (ReadLanguagePath(LanguagePath) == 0) {
            LanguagePath.clear();
            WriteLanguagePath(LanguagePath);
        }
        if (ReadFontName(FontNamePath) == 0) {
            FontNamePath = "Arial";
            WriteFontName(FontNamePath);
        }
        // A stored size of 0 counts as absent and is replaced by 14.
        if (ReadFontSize(FontSizePath) == 0) {
            FontSizePath = 14;
            WriteFontSize(FontSizePath);
        }
        if (ReadLanguageFile(LanguageFile) == 0) {
            LanguageFile = "Chinese";
            WriteLanguageFile(LanguageFile);
        }
    } catch (...) {
        // The members after the failing key keep their initial values.
    }
    // Answers 1 even after an exception, so the result does not tell whether each key was read.
    return 1;
}

// ---------------------------------------------------------------- helpers

int TConfig::ReadProfileText(const char* section, const char* key, std::string& value)
{
    try {
        // The length limit is applied before trimming, so leading blanks count towards the 1,023
        // bytes.
        std::string v = TrimStr(Limit(m_Ini->ReadString(section, key, kNone)));
        // The comparison is case-sensitive. The parity default "None" is therefore a real value
        // and is not mistaken for an absent key. value is assigned only when 1 is returned.
        if (v == kNone)
            return 0;
        value = v;
        return 1;
    } catch (...) {
        return -1;
    }
}

// Passes on 0 and -1 from ReadProfileText. A malformed number still answers 1, so LoadAll does not
// replace it: "Baud=abc" leaves Baud at 0 and not at 9600.
int TConfig::ReadProfileInt(const char* section, const char* key, int& value)
{
    std::string v;
    int r = ReadProfileText(section, key, v);
    if (r != 1)
        return r;
    int n = 0;
    value = ParseInt(v, n) ? n : 0;   // a text that is not a number gives 0
    return 1;
}

// Stricter than ReadProfileInt: a text that is not a number answers -1, so the member keeps its
// value and LoadAll does not overwrite the key.
int TConfig::ReadProfileFloat(const char* section, const char* key, float& value)
{
    std::string v;
    int r = ReadProfileText(section, key, v);
    if (r != 1)
        return r;
    float f = 0;
    if (!ParseFloat(v, f))
        return -1;   // the member stays as it was
    value = f;
    return 1;
}

int TConfig::ReadProfileFlag(const char* section, const char* key, bool& value)
{
    std::string v;
    int r = ReadProfileText(section, key, v);
    if (r != 1)
        return r;
    // Compares text, not a number, so "01" and "true" are false as well.
    value = v == "1";   // "0" or any other text: false
    return 1;
}

// Answers 1 for each value that is present, even one that cannot be opened. A 0 would make LoadAll
// write its default over the sealed text.
int TConfig::ReadProtected(const char* section, const char* key, std::string& value)
{
    std::string v;
    int r = ReadProfileText(section, key, v);
    if (r != 1)
        return r;
    std::string plain;
    // Tried first; only when it fails does the code ask whether the text was a sealed value at
    // all.
    if (plxsecret::Unprotect(v, plain)) {
        value = plain;   // also a password in clear text from an older release
        return 1;
    }
    if (!plxsecret::LooksSealed(v)) {
        value = v;   // not a sealed value: clear text that merely starts like one
        return 1;
    }
    // A sealed value that does not open (the key file is damaged or another
    // user's) is neither used nor overwritten: the operator types it again,
    // and it opens once the key file is restored.
    value.clear();
    // Keeps the reason for later. When the key itself shows no problem, the value must have been
    // sealed with a different key, hence WrongKey.
    m_SecretProblem = plxsecret::KeyProblem();
    if (m_SecretProblem == plxsecret::TKeyProblem::None)
        m_SecretProblem = plxsecret::TKeyProblem::WrongKey;
    return 1;
}

// Cannot tell a stored 0 from an absent key, so it suits only keys where 0 is no setting or equals
// the default. ReadProfileInt does not have this limit.
int TConfig::ReadIniInt(const char* section, const char* key, int& value)
{
    try {
        int v = m_Ini->ReadInteger(section, key, 0);
        if (v == 0)
            return 0;   // absent, not a number, or 0
        value = v;
        return 1;
    } catch (...) {
        return -1;
    }
}

// The caller chooses the text that stands for absent. Unlike ReadProfileText, this method does not
// limit the length.
int TConfig::ReadIniText(const char* section, const char* key, const std::string& missing, std::string& value)
{
    try {
        std::string v = m_Ini->ReadString(section, key, missing);
        if (TrimStr(v) == missing)
            return 0;
        // Trimming served only the comparison; the value keeps its outer blanks.
        value = v;
        return 1;
    } catch (...) {
        return -1;
    }
}

// The Write methods end here. A refusal by the ini object and an exception both become -1, so
// callers need no try block.
int TConfig::WriteText(const std::string& section, const std::string& key, const std::string& value)
{
    try {
        return m_Ini->WriteString(section, key, value) ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

int TConfig::WriteInt(const char* section, const char* key, int value)
{
    return WriteText(section, key, std::to_string(value));
}

// Goes through FormatNumber so that ParseFloat can read the text back: 1.5 is stored as "1.5",
// with a dot in any locale.
int TConfig::WriteFloat(const char* section, const char* key, float value)
{
    return WriteText(section, key, FormatNumber(value));
}

int TConfig::WriteProtected(const char* section, const char* key, const std::string& value)
{
    // An empty value is written without sealing, so it cannot run into the failure test below,
    // where an empty result means that sealing failed.
    if (value.empty())
        return WriteText(section, key, "");
    std::string sealed = plxsecret::Protect(value);
    if (sealed.empty())
        return -1;   // never written in clear text
    return WriteText(section, key, sealed);
}

// Reseals a password that was stored in clear text. The raw text is read from the file again,
// because value is already the opened password and does not show how it was stored.
void TConfig::UpgradeClearPassword(const char* section, const char* key, const std::string& value)
{
    std::string raw = TrimStr(m_Ini->ReadString(section, key, ""));
    if (!raw.empty() && !plxsecret::IsProtected(raw))
        WriteProtected(section, key, value);
}

// ---------------------------------------------------------------- [LastLogin]

int TConfig::ReadLastUser(std::string& value) { return ReadProfileText(kLastLogin, "LastUser", value); }
int TConfig::WriteLastUser(const std::string& value) { return WriteText(kLastLogin, "LastUser", value); }

// LoadAll follows this with UpgradeClearPassword, which turns an old clear-text entry into a
// sealed one.
int TConfig::ReadLastPassword(std::string& value) { return ReadProtected(kLastLogin, "LastPassword", value); }
int TConfig::WriteLastPassword(const std::string& value) { return WriteProtected(kLastLogin, "LastPassword", value); }

int TConfig::ReadLastAutoLogin(bool& value) { return ReadProfileFlag(kLastLogin, "LastAutoLogin", value); }
// The flag comes as text; only "1" is read back as true by ReadProfileFlag.
int TConfig::WriteLastAutoLogin(const std::string& value) { return WriteText(kLastLogin, "LastAutoLogin", value); }

int TConfig::ReadLastRecordPWD(bool& value) { return ReadProfileFlag(kLastLogin, "LastRecordPWD", value); }
int TConfig::WriteLastRecordPWD(const std::string& value) { return WriteText(kLastLogin, "LastRecordPWD", value); }

int TConfig::ReadSameAsServer(bool& value)
{
    int n = 0;
    // Read as a number, so "01" and "$1" count as 1 here, which ReadProfileFlag would take for
    // false.
    int r = ReadProfileInt(kLastLogin, "SameAsServer", n);
    if (r == 1)
        value = n == 1;   // 0 or any other number: false
    return r;
}
int TConfig::WriteSameAsServer(const std::string& value) { return WriteText(kLastLogin, "SameAsServer", TrimStr(value)); }

// ---------------------------------------------------------------- [DBLogin]

int TConfig::ReadDBServerName(std::string& value) { return ReadProfileText(kDBLogin, "DBServerName", value); }
int TConfig::WriteDBServerName(const std::string& value) { return WriteText(kDBLogin, "DBServerName", value); }
int TConfig::ReadDBUser(std::string& value) { return ReadProfileText(kDBLogin, "DBUser", value); }
int TConfig::WriteDBUser(const std::string& value) { return WriteText(kDBLogin, "DBUser", value); }

int TConfig::ReadDBPassword(std::string& value) { return ReadProtected(kDBLogin, "DBPassword", value); }
// Answers -1 and leaves the stored entry as it is when the password cannot be sealed.
int TConfig::WriteDBPassword(const std::string& value) { return WriteProtected(kDBLogin, "DBPassword", value); }

// ---------------------------------------------------------------- [Con_Server]

int TConfig::ReadSevNum(int& value) { return ReadProfileInt(kConServer, "SevNum", value); }
int TConfig::WriteSevNum(int value) { return WriteInt(kConServer, "SevNum", value); }
int TConfig::ReadSevPos(int& value) { return ReadProfileInt(kConServer, "SevPos", value); }
int TConfig::WriteSevPos(int value) { return WriteInt(kConServer, "SevPos", value); }

int TConfig::ReadServerList(TStringVector& list)
{
    try {
        list.clear();
        // The keys count from 1, and SevNum is the member and not a fresh read. With SevNum at 3
        // and Sev2 absent, the list holds Sev1 and Sev3 as its two entries.
        for (int i = 1; i <= SevNum; ++i) {
            std::string v;
            const std::string key = "Sev" + std::to_string(i);
            if (ReadProfileText(kConServer, key.c_str(), v) == 1)
                list.push_back(v);   // absent keys and "NONE" are skipped
        }
        return list.empty() ? 0 : 1;
    } catch (...) {
        return -1;
    }
}

// Numbers the entries anew from Sev1, so gaps in the file close up. It goes on after a failed
// write and reports -1 at the end; keys beyond the list's length and SevNum are left alone.
int TConfig::WriteServerList(TStringVector list)
{
    int result = 1;
    for (size_t i = 0; i < list.size(); ++i)
        if (WriteText(kConServer, "Sev" + std::to_string(i + 1), list[i]) != 1)
            result = -1;
    return result;
}

// Answers 1 when the address was added and stored, 0 when it is empty or already listed, and -1
// when a write failed.
int TConfig::AddServer(const std::string& address)
{
    try {
        const std::string a = TrimStr(address);
        if (a.empty())
            return 0;
        // Compares the trimmed text exactly, so two spellings of the same host count as two
        // servers.
        for (const auto& s : ServerList)
            if (s == a)
                return 0;
        ServerList.push_back(a);
        ++SevNum;
        // Both writes are attempted even if the first fails. The members have changed by then, so
        // the new address is in ServerList for this run also after a -1.
        int r1 = WriteServerList(ServerList);
        int r2 = WriteSevNum(SevNum);
        return (r1 == 1 && r2 == 1) ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

int TConfig::ReadNetPortNo(int& value) { return ReadProfileInt(kConServer, "NetPortNo", value); }
int TConfig::WriteNetPortNo(int value) { return WriteInt(kConServer, "NetPortNo", value); }

// ---------------------------------------------------------------- [COM_Setup]

int TConfig::ReadComPortNo(int& value) { return ReadProfileInt(kComSetup, "ComPortNo", value); }
int TConfig::WriteComPortNo(int value) { return WriteInt(kComSetup, "ComPortNo", value); }
int TConfig::ReadBaud(int& value) { return ReadProfileInt(kComSetup, "Baud", value); }
int TConfig::WriteBaud(int value) { return WriteInt(kComSetup, "Baud", value); }
int TConfig::ReadByteSize(int& value) { return ReadProfileInt(kComSetup, "ByteSize", value); }
int TConfig::WriteByteSize(int value) { return WriteInt(kComSetup, "ByteSize", value); }
int TConfig::ReadParity(std::string& value) { return ReadProfileText(kComSetup, "Parity", value); }
// Stores the parity by name, as the settings window shows it in its list, not as an index.
int TConfig::WriteParity(const std::string& value) { return WriteText(kComSetup, "Parity", value); }
int TConfig::ReadStopBits(float& value) { return ReadProfileFloat(kComSetup, "StopBits", value); }
int TConfig::WriteStopBits(float value) { return WriteFloat(kComSetup, "StopBits", value); }

// ---------------------------------------------------------------- [SysConfig]

int TConfig::ReadClientName(std::string& value) { return ReadProfileText(kSysConfig, "ClientName", value); }
int TConfig::WriteClientName(const std::string& value) { return WriteText(kSysConfig, "ClientName", value); }

int TConfig::ReadLastProjectFileName(std::string& value)
{
    return ReadProfileText(kSysConfig, "LastProjectFileName", value);
}

int TConfig::WriteLastProjectFileName(const std::string& path)
{
    // The member is set before the file is written, so the running program uses the new path even
    // when the write fails. The lock is released again before the file is touched.
    SetLastProjectFileName(path);
    return WriteText(kSysConfig, "LastProjectFileName", path);
}

// ---------------------------------------------------------------- [RFCOM_Setup]

int TConfig::ReadRFComPortNo(int& value) { return ReadProfileInt(kRFComSetup, "RFComPortNo", value); }
int TConfig::WriteRFComPortNo(int value) { return WriteInt(kRFComSetup, "RFComPortNo", value); }
int TConfig::ReadRFBaud(int& value) { return ReadProfileInt(kRFComSetup, "RFBaud", value); }
int TConfig::WriteRFBaud(int value) { return WriteInt(kRFComSetup, "RFBaud", value); }
int TConfig::ReadRFByteSize(int& value) { return ReadProfileInt(kRFComSetup, "RFByteSize", value); }
int TConfig::WriteRFByteSize(int value) { return WriteInt(kRFComSetup, "RFByteSize", value); }
int TConfig::ReadRFParity(std::string& value) { return ReadProfileText(kRFComSetup, "RFParity", value); }
int TConfig::WriteRFParity(const std::string& value) { return WriteText(kRFComSetup, "RFParity", value); }
int TConfig::ReadRFStopBits(float& value) { return ReadProfileFloat(kRFComSetup, "RFStopBits", value); }
int TConfig::WriteRFStopBits(float value) { return WriteFloat(kRFComSetup, "RFStopBits", value); }

// ---------------------------------------------------------------- [DoorTcpSvr_Setup]

int TConfig::ReadDoorTcpSvrPortNo(int& value) { return ReadProfileInt(kDoorTcpSvr, "DoorTcpSvrPortNo", value); }
int TConfig::WriteDoorTcpSvrPortNo(int value) { return WriteInt(kDoorTcpSvr, "DoorTcpSvrPortNo", value); }

// ---------------------------------------------------------------- [Led]

int TConfig::ReadLedTop(int& value) { return ReadIniInt(kLed, "Top", value); }
int TConfig::WriteLedTop(int value) { return WriteInt(kLed, "Top", value); }
int TConfig::ReadLedLeft(int& value) { return ReadIniInt(kLed, "Left", value); }
int TConfig::WriteLedLeft(int value) { return WriteInt(kLed, "Left", value); }

// Relies on WriteLedIsMove never storing 0, because ReadIniInt would report that as absent and
// LoadAll would then make the window movable.
int TConfig::ReadLedIsMove(bool& value)
{
    int n = 0;
    int r = ReadIniInt(kLed, "IsMove", n);
    if (r == 1)
        value = n >= 1;   // 1: movable; negative: fixed
    return r;
}
// Fixed is stored as -1 and not 0, so that it can be told apart from an absent key when it is read
// back.
int TConfig::WriteLedIsMove(bool movable) { return WriteInt(kLed, "IsMove", movable ? 1 : -1); }

// ---------------------------------------------------------------- [PicPath], [PtPicPath]

int TConfig::ReadBgpicPath(std::string& value) { return ReadIniText(kPicPath, "BgpicPath", "", value); }
int TConfig::WriteBgpicPath(const std::string& value) { return WriteText(kPicPath, "BgpicPath", value); }
int TConfig::ReadPhotoPicPath(std::string& value) { return ReadIniText(kPtPicPath, "PhotoPicPath", "", value); }
int TConfig::WritePhotoPicPath(const std::string& value) { return WriteText(kPtPicPath, "PhotoPicPath", value); }

// ---------------------------------------------------------------- [EditList]

int TConfig::ReadDeputationPath(std::string& value) { return ReadIniText(kEditList, "DeputationPath", kNone, value); }
// Read back with "NONE" as the mark for absent, so a path of exactly that text would not survive a
// restart.
int TConfig::WriteDeputationPath(const std::string& value) { return WriteText(kEditList, "DeputationPath", value); }
int TConfig::ReadNationPath(std::string& value) { return ReadIniText(kEditList, "NationPath", kNone, value); }
int TConfig::WriteNationPath(const std::string& value) { return WriteText(kEditList, "NationPath", value); }
int TConfig::ReadLanguagePath(std::string& value) { return ReadIniText(kEditList, "LanguagePath", kNone, value); }
int TConfig::WriteLanguagePath(const std::string& value) { return WriteText(kEditList, "LanguagePath", value); }

// ---------------------------------------------------------------- [FontName], [FontSize], [Language]

int TConfig::ReadFontName(std::string& value) { return ReadIniText(kFontName, "FontNamePath", kNone, value); }
int TConfig::WriteFontName(const std::string& value) { return WriteText(kFontName, "FontNamePath", value); }
// The key is called FontSizePath but holds a whole number.
int TConfig::ReadFontSize(int& value) { return ReadIniInt(kFontSize, "FontSizePath", value); }
int TConfig::WriteFontSize(int value) { return WriteInt(kFontSize, "FontSizePath", value); }
int TConfig::ReadLanguageFile(std::string& value) { return ReadIniText(kLanguage, "LanguageFile", kNone, value); }
// Changes the file only; EnglishInUse goes by the LanguageFile member, which the caller has to
// set.
int TConfig::WriteLanguageFile(const std::string& value) { return WriteText(kLanguage, "LanguageFile", value); }
