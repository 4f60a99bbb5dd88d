#pragma once
// The settings store over config.ini in the folder of the written files
// (TProgramFolders: beside the program, or the user's own folder). Read once at
// start; every missing key is written back with its default. Members are the
// live values; a setting is changed by assigning the member and calling its
// Write operation.
//
// Read<Key>(out) fills out and answers 1 when the key is present, 0 when it
// counts as missing, -1 when reading or converting failed (out unchanged).
// Write<Key>(value) writes the key and answers 1, or -1 when the file could
// not be written; it does not touch the member (except
// WriteLastProjectFileName, which sets it first).
//
// The two stored passwords (LastPassword, DBPassword) are written protected
// for the current user, never in clear text; a value found in clear text
// (written by an older release) still reads.
#include "TIniFileU.h"
#include "TProgramFoldersU.h"
#include "TSecretBoxU.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using TStringVector = std::vector<std::string>;

class TConfig {
public:
    // Reads the config.ini of folders.
    explicit TConfig(const TProgramFolders& folders);
    // Everything in one program folder: reads <appPath>config.ini.
    explicit TConfig(const std::string& appPath);
    ~TConfig();
    TConfig(const TConfig&) = delete;
    TConfig& operator=(const TConfig&) = delete;

    // Reads every key into its member, writing back the default of every
    // missing key, in the file's order; the file is written once at the
    // end. Answers 1.
    int LoadAll();

    // Writes that belong together: while one lives, the Write operations
    // change the settings in memory and the file is written once when the
    // outermost one ends.
    class TUpdate {
    public:
        explicit TUpdate(TConfig& c);
        ~TUpdate();
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;

    private:
        TConfig& m_Config;
    };
    // The number of times config.ini was written since it was read.
    unsigned long FileWrites() const;

    std::string LastUser;
    std::string LastPassword;
    std::string RightCode;   // of the logged-in user; not part of config.ini
    bool LastAutoLogin = false;
    bool LastRecordPWD = false;
    std::string DBServerName;
    std::string DBUser;
    std::string DBPassword;
    int SevNum = 0;
    int SevPos = 0;
    TStringVector ServerList;
    int ComPortNo = 0;
    int Baud = 0;
    int ByteSize = 0;
    std::string Parity;
    float StopBits = 0;
    int NetPortNo = 0;
    bool SameAsServer = false;
    std::string ClientName;
    // The project path is read by workers while the UI thread changes it:
    // use GetLastProjectFileName / SetLastProjectFileName.
    std::string GetLastProjectFileName() const;
    void SetLastProjectFileName(const std::string& path);
    int RFComPortNo = 0;
    int RFBaud = 0;
    int RFByteSize = 0;
    std::string RFParity;
    float RFStopBits = 0;
    int DoorTcpSvrPortNo = 0;
    int LedTop = 0;
    int LedLeft = 0;
    bool LedIsMove = false;   // true: the status window can be moved
    std::string BgpicPath;
    std::string PhotoPicPath;
    std::string DeputationPath;
    std::string NationPath;
    std::string LanguagePath;
    std::string FontNamePath;
    int FontSizePath = 0;
    std::string LanguageFile;

    const std::string& FileName() const { return m_FileName; }
    // True when a stored password could not be opened; those passwords
    // read as empty. SecretProblem tells why.
    bool SecretsUnreadable() const { return m_SecretProblem != plxsecret::TKeyProblem::None; }
    plxsecret::TKeyProblem SecretProblem() const { return m_SecretProblem; }
    // True when the interface language is English.
    bool EnglishInUse() const;

    // [LastLogin]
    int ReadLastUser(std::string& value);
    int WriteLastUser(const std::string& value);
    int ReadLastPassword(std::string& value);
    int WriteLastPassword(const std::string& value);
    int ReadLastAutoLogin(bool& value);
    int WriteLastAutoLogin(const std::string& value);   // "1" or "0"
    int ReadLastRecordPWD(bool& value);
    int WriteLastRecordPWD(const std::string& value);   // "1" or "0"
    int ReadSameAsServer(bool& value);
    int WriteSameAsServer(const std::string& value);    // "1" or "0"
    // [DBLogin]
    int ReadDBServerName(std::string& value);
    int WriteDBServerName(const std::string& value);
    int ReadDBUser(std::string& value);
    int WriteDBUser(const std::string& value);
    int ReadDBPassword(std::string& value);
    int WriteDBPassword(const std::string& value);
    // [Con_Server]
    int ReadSevNum(int& value);
    int WriteSevNum(int value);
    int ReadSevPos(int& value);
    int WriteSevPos(int value);
    // Sev1 ... Sev<SevNum>: 1 when the list holds an entry afterwards, 0 when empty.
    int ReadServerList(TStringVector& list);
    // Writes entry i as Sev<i+1>; keys beyond the list stay as they are.
    int WriteServerList(TStringVector list);
    // Adds an address not yet listed (exact comparison) and writes the list
    // and SevNum: 1 added, 0 empty or already listed, -1 on failure.
    int AddServer(const std::string& address);
    int ReadNetPortNo(int& value);
    int WriteNetPortNo(int value);
    // [COM_Setup]
    int ReadComPortNo(int& value);
    int WriteComPortNo(int value);
    int ReadBaud(int& value);
    int WriteBaud(int value);
    int ReadByteSize(int& value);
    int WriteByteSize(int value);
    int ReadParity(std::string& value);
    int WriteParity(const std::string& value);
    int ReadStopBits(float& value);
    int WriteStopBits(float value);
    // [SysConfig]
    int ReadClientName(std::string& value);
    int WriteClientName(const std::string& value);
    int ReadLastProjectFileName(std::string& value);
    int WriteLastProjectFileName(const std::string& path);
    // [RFCOM_Setup]
    int ReadRFComPortNo(int& value);
    int WriteRFComPortNo(int value);
    int ReadRFBaud(int& value);
    int WriteRFBaud(int value);
    int ReadRFByteSize(int& value);
    int WriteRFByteSize(int value);
    int ReadRFParity(std::string& value);
    int WriteRFParity(const std::string& value);
    int ReadRFStopBits(float& value);
    int WriteRFStopBits(float value);
    // [DoorTcpSvr_Setup]
    int ReadDoorTcpSvrPortNo(int& value);
    int WriteDoorTcpSvrPortNo(int value);
    // [Led]
    int ReadLedTop(int& value);
    int WriteLedTop(int value);
    int ReadLedLeft(int& value);
    int WriteLedLeft(int value);
    int ReadLedIsMove(bool& value);
    int WriteLedIsMove(bool movable);   // written 1 (movable) or -1 (fixed)
    // [PicPath], [PtPicPath]
    int ReadBgpicPath(std::string& value);
    int WriteBgpicPath(const std::string& value);
    int ReadPhotoPicPath(std::string& value);
    int WritePhotoPicPath(const std::string& value);
    // [EditList]
    int ReadDeputationPath(std::string& value);
    int WriteDeputationPath(const std::string& value);
    int ReadNationPath(std::string& value);
    int WriteNationPath(const std::string& value);
    int ReadLanguagePath(std::string& value);
    int WriteLanguagePath(const std::string& value);
    // [FontName], [FontSize]
    int ReadFontName(std::string& value);
    int WriteFontName(const std::string& value);
    int ReadFontSize(int& value);
    int WriteFontSize(int value);
    // [Language]
    int ReadLanguageFile(std::string& value);
    int WriteLanguageFile(const std::string& value);

    // Where the shipped files are read and the written ones kept.
    const TProgramFolders& Folders() const { return m_Folders; }
    // Defaults that depend on those folders: the template database and the
    // photo folder where the written files are, the picture a shipped one.
    std::string DefaultProjectFileName() const { return m_Folders.TemplateDatabase(); }
    std::string DefaultBgpicPath() const { return m_Folders.ProgramDir() + "Images/Pic_BackGround.bmp"; }
    std::string DefaultPhotoPicPath() const { return m_Folders.PhotoDir(); }

private:
    // Keys read the private-profile way: "NONE" (after trimming) means missing.
    int ReadProfileText(const char* section, const char* key, std::string& value);
    int ReadProfileInt(const char* section, const char* key, int& value);
    int ReadProfileFloat(const char* section, const char* key, float& value);
    int ReadProfileFlag(const char* section, const char* key, bool& value);
    int ReadProtected(const char* section, const char* key, std::string& value);
    // Keys read through the INI object: 0 or an empty text means missing.
    int ReadIniInt(const char* section, const char* key, int& value);
    int ReadIniText(const char* section, const char* key, const std::string& missing, std::string& value);

    int WriteText(const std::string& section, const std::string& key, const std::string& value);
    int WriteInt(const char* section, const char* key, int value);
    int WriteFloat(const char* section, const char* key, float value);
    int WriteProtected(const char* section, const char* key, const std::string& value);
    // Writes a password found in clear text back in protected form.
    void UpgradeClearPassword(const char* section, const char* key, const std::string& value);

    TProgramFolders m_Folders;
    std::string m_FileName;
    mutable std::mutex m_ProjectMutex;
    std::string m_LastProjectFileName;
    std::unique_ptr<TIniFile> m_Ini;
    plxsecret::TKeyProblem m_SecretProblem = plxsecret::TKeyProblem::None;
};
