#include "TConfigU.h"

// Placeholder until the settings store lands.
TConfig::TConfig(const std::string& appPath)
    : m_AppPath(appPath), m_FileName(appPath + "config.ini"), m_Ini(std::make_unique<TIniFile>(m_FileName))
{
    LoadAll();
}

TConfig::~TConfig() = default;

int TConfig::LoadAll()
{
    SetLastProjectFileName(m_AppPath + "DB_MYSYS.mdb");
    return 1;
}

std::string TConfig::GetLastProjectFileName() const
{
    std::lock_guard<std::mutex> g(m_ProjectMutex);
    return m_LastProjectFileName;
}

void TConfig::SetLastProjectFileName(const std::string& path)
{
    std::lock_guard<std::mutex> g(m_ProjectMutex);
    m_LastProjectFileName = path;
}

int TConfig::WriteLastProjectFileName(const std::string& path)
{
    SetLastProjectFileName(path);
    return m_Ini->WriteString("SysConfig", "LastProjectFileName", path) ? 1 : -1;
}
