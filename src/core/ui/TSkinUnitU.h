#pragma once
// One skin of the program: a skin.ini that names a Qt style sheet beside it.
// The windows that use the skin are given its style sheet. A skin that
// cannot be read leaves the style sheet empty; the windows then keep the
// platform's own look.
#include <string>

class QWidget;

class TSkinUnit {
public:
    // path: the full path of the skin's skin.ini.
    explicit TSkinUnit(const std::string& path);
    ~TSkinUnit();
    TSkinUnit(const TSkinUnit&) = delete;
    TSkinUnit& operator=(const TSkinUnit&) = delete;

    // True when the style sheet was read.
    bool Loaded() const { return !m_StyleSheet.empty(); }
    const std::string& Name() const { return m_Name; }
    const std::string& IniPath() const { return m_IniPath; }
    const std::string& StyleSheet() const { return m_StyleSheet; }

    // Gives a window (and everything on it) this skin; a skin that did not
    // load leaves the window as it is. Null skins and null widgets are fine.
    static void Apply(const TSkinUnit* skin, QWidget* w);

private:
    std::string m_IniPath;
    std::string m_Name;
    std::string m_StyleSheet;
};
