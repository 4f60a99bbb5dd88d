#pragma once
// One skin of the program: a skin.ini that names a Qt style sheet beside it.
// The windows that use the skin are given its style sheet. A skin that
// cannot be read leaves the style sheet empty; the windows then keep the
// platform's own look.
//
// A style sheet costs every widget under it a set of resolved style rules,
// so a window that has not been styled yet (not polished, not shown) is
// given the sheet as soon as Qt polishes it or anything on it (to show or
// to measure it), which at the latest is just before it is first shown;
// until then the sheet waits on the widget, and nothing on the window has
// been measured or styled without it. What is added to a widget's own
// sheet after Apply is kept after the skin's, as if the skin had been set
// at once.
#include <QString>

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
    // True while a skin given to w waits for its window to be polished.
    static bool Pending(const QWidget* w);
    // The sheet w has or will have once its window is polished.
    static QString SheetOf(const QWidget* w);
    // True while w's window waits for a skin.
    static bool Waiting(const QWidget* w);
    // Gives w's window and its widgets the skins they wait for now (a
    // window that is always shown).
    static void Realize(QWidget* w);

private:
    QString m_Sheet;   // one copy shared by every widget that has the skin
    std::string m_IniPath;
    std::string m_Name;
    std::string m_StyleSheet;
};
