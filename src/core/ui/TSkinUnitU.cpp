#include "TSkinUnitU.h"

#include "TIniFileU.h"

#include <QWidget>

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// Names inside a style sheet that stand for the skin's own folder, so that a
// sheet can refer to pictures beside it wherever the program is installed.
const std::string kFolderToken = "%SKINDIR%";

std::string ReplaceAll(std::string s, const std::string& what, const std::string& with)
{
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + with.size()))
        s.replace(p, what.size(), with);
    return s;
}
}

TSkinUnit::TSkinUnit(const std::string& path) : m_IniPath(path)
{
    try {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (path.empty() || !fs::is_regular_file(path, ec))
            return;
        TIniFile ini(path);
        m_Name = ini.ReadString("Skin", "Name", "");
        std::string sheet = TrimStr(ini.ReadString("Skin", "StyleSheet", ""));
        if (sheet.empty())
            return;
        // The sheet is named relative to the skin's folder; no other folder.
        fs::path folder = fs::path(path).parent_path();
        fs::path sheetPath = (folder / fs::path(sheet).filename());
        std::ifstream in(sheetPath, std::ios::binary);
        if (!in)
            return;
        std::ostringstream text;
        text << in.rdbuf();
        m_StyleSheet = ReplaceAll(text.str(), kFolderToken, folder.generic_string());
    } catch (const std::exception&) {
        m_StyleSheet.clear();
    }
}

TSkinUnit::~TSkinUnit() = default;

void TSkinUnit::Apply(const TSkinUnit* skin, QWidget* w)
{
    if (!skin || !w || !skin->Loaded())
        return;
    w->setStyleSheet(QString::fromStdString(skin->StyleSheet()));
}
