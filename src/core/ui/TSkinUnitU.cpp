#include "TSkinUnitU.h"

#include "TIniFileU.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// Names inside a style sheet that stand for the skin's own folder, so that a
// sheet can refer to pictures beside it wherever the program is installed.
const std::string kFolderToken = "%SKINDIR%";

// The property in which a widget keeps the skin it waits for.
constexpr const char* kPendingSheet = "plxPendingSkin";

QString Joined(const QString& skin, const QString& own)
{
    return own.isEmpty() ? skin : skin + QLatin1Char('\n') + own;
}

// The flag on a window some of whose widgets wait for a skin.
constexpr const char* kWindowWaits = "plxSkinWaits";

void ApplyPending(QWidget* w)
{
    const QVariant pending = w->property(kPendingSheet);
    if (!pending.isValid())
        return;
    w->setProperty(kPendingSheet, QVariant());
    w->setStyleSheet(Joined(pending.toString(), w->styleSheet()));
}

void ApplyWindow(QWidget* window)
{
    if (!window->property(kWindowWaits).isValid())
        return;
    window->setProperty(kWindowWaits, QVariant());
    ApplyPending(window);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window)
            ApplyPending(w);
}

// Gives a window and its widgets the skins they wait for as soon as any of
// them is polished, before Qt styles it, so that nothing on the window is
// ever measured or drawn without its skin.
class TSkinOnPolish : public QObject {
public:
    static void Watch(QWidget* window)
    {
        static TSkinOnPolish* filter = nullptr;
        if (!filter) {
            filter = new TSkinOnPolish(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(filter);
        }
        window->setProperty(kWindowWaits, true);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish || !watched->isWidgetType())
            return false;
        ApplyWindow(static_cast<QWidget*>(watched)->window());
        return false;
    }

private:
    using QObject::QObject;
};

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
        m_Sheet = QString::fromStdString(m_StyleSheet);
    } catch (const std::exception&) {
        m_StyleSheet.clear();
        m_Sheet.clear();
    }
}

TSkinUnit::~TSkinUnit() = default;

void TSkinUnit::Apply(const TSkinUnit* skin, QWidget* w)
{
    if (!skin || !w || !skin->Loaded())
        return;
    QWidget* window = w->window();
    if (window->isVisible() || window->testAttribute(Qt::WA_WState_Polished)
        || w->testAttribute(Qt::WA_WState_Polished)) {
        w->setProperty(kPendingSheet, QVariant());
        w->setStyleSheet(skin->m_Sheet);
        return;
    }
    // The skin replaces what the widget had, as setting it would.
    w->setProperty(kPendingSheet, skin->m_Sheet);
    if (!w->styleSheet().isEmpty())
        w->setStyleSheet(QString());
    TSkinOnPolish::Watch(window);
}

bool TSkinUnit::Pending(const QWidget* w)
{
    return w && w->property(kPendingSheet).isValid();
}

void TSkinUnit::Realize(QWidget* w)
{
    if (w)
        ApplyWindow(w->window());
}

bool TSkinUnit::Waiting(const QWidget* w)
{
    return w && w->window()->property(kWindowWaits).isValid();
}

QString TSkinUnit::SheetOf(const QWidget* w)
{
    if (!w)
        return QString();
    const QVariant pending = w->property(kPendingSheet);
    return pending.isValid() ? Joined(pending.toString(), w->styleSheet()) : w->styleSheet();
}
