#pragma once
// The settings store over config.ini in the program folder. Read once at
// start; every missing key is written back with its default. Members are the
// live values; a setting is changed by assigning the member and calling its
// Write operation.
#include "TIniFileU.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using TStringVector = std::vector<std::string>;

class TConfig {
public:
    // Reads <appPath>config.ini (appPath ends in '/').
    explicit TConfig(const std::string& appPath);
    ~TConfig();
    TConfig(const TConfig&) = delete;
    TConfig& operator=(const TConfig&) = delete;

    int LoadAll();

    std::string LastUser;
    std::string LastPassword;
    std::string RightCode;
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
    bool LedIsMove = false;
    std::string BgpicPath;
    std::string PhotoPicPath;
    std::string DeputationPath;
    std::string NationPath;
    std::string LanguagePath;
    std::string FontNamePath;
    int FontSizePath = 0;
    std::string LanguageFile;

    const std::string& FileName() const { return m_FileName; }

    // (The Read<Key> / Write<Key> operations of every key are declared below.)
    int WriteLastProjectFileName(const std::string& path);

private:
    std::string m_AppPath;
    std::string m_FileName;
    mutable std::mutex m_ProjectMutex;
    std::string m_LastProjectFileName;
    std::unique_ptr<TIniFile> m_Ini;
};
