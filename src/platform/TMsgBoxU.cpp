/*
 * Routes message boxes and the file, colour and font dialogs to the responder installed for each.
 * A question copies its responder under g_Mutex and calls it after the lock is released, so a
 * responder may itself ask or install another without deadlocking on the non-recursive mutex.
 * Without a responder, a box goes to stderr with a ready answer and a dialog counts as cancelled.
 * TRecorder puts its own responders in place and restores the earlier ones when destroyed.
 */
#include "TMsgBoxU.h"

#include <cstdio>
#include <mutex>

namespace plxmsg {
namespace {
std::mutex g_Mutex;
TResponder g_Responder;
TFileResponder g_FileResponder;
TColorResponder g_ColorResponder;
TFontResponder g_FontResponder;
std::string g_DefaultFolder;
}

int Show(const TBox& box)
{
    TResponder r;
    {
        std::lock_guard<std::mutex> g(g_Mutex);
        r = g_Responder;
    }
    if (r)
        return r(box);
    std::fprintf(stderr, "[%s] %s\n", box.Caption.c_str(), box.Text.c_str());
    // OK wins over Yes, and anything else answers mrCancel: mbYes | mbNo gives mrYes, mbNo alone
    // gives mrCancel.
    return (box.Buttons & mbOK) ? mrOK : (box.Buttons & mbYes) ? mrYes : mrCancel;
}

TResponder SetResponder(TResponder r)
{
    std::lock_guard<std::mutex> g(g_Mutex);
    // After the swap r holds the previous responder, so it is returned rather than destroyed under
    // the lock.
    std::swap(g_Responder, r);
    return r;
}

std::string ChooseFile(const TFileDialog& dlg)
{
    TFileResponder r;
    TFileDialog shown = dlg;
    {
        std::lock_guard<std::mutex> g(g_Mutex);
        r = g_FileResponder;
        if (shown.InitialDir.empty())
            shown.InitialDir = g_DefaultFolder;
    }
    return r ? r(shown) : std::string();
}

void SetDefaultFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> g(g_Mutex);
    g_DefaultFolder = folder;
}

TFileResponder SetFileResponder(TFileResponder r)
{
    std::lock_guard<std::mutex> g(g_Mutex);
    std::swap(g_FileResponder, r);
    return r;
}

bool ChooseColor(const std::string& title, unsigned& rgb)
{
    TColorResponder r;
    {
        std::lock_guard<std::mutex> g(g_Mutex);
        r = g_ColorResponder;
    }
    return r ? r(title, rgb) : false;
}

bool ChooseFont(const std::string& title, TFontChoice& font)
{
    TFontResponder r;
    {
        std::lock_guard<std::mutex> g(g_Mutex);
        r = g_FontResponder;
    }
    return r ? r(title, font) : false;
}

TColorResponder SetColorResponder(TColorResponder r)
{
    std::lock_guard<std::mutex> g(g_Mutex);
    std::swap(g_ColorResponder, r);
    return r;
}

TFontResponder SetFontResponder(TFontResponder r)
{
    std::lock_guard<std::mutex> g(g_Mutex);
    std::swap(g_FontResponder, r);
    return r;
}

TRecorder::TRecorder()
{
    m_Old = SetResponder([this](const TBox& b) {
        Boxes.push_back(b);
        if (!Answers.empty()) {
            int a = Answers.front();
            Answers.erase(Answers.begin());
            return a;
        }
        // The casts keep the lambda's deduced return type int, the same as the queued answer
        // above.
        return (b.Buttons & mbOK) ? int(mrOK) : (b.Buttons & mbYes) ? int(mrYes) : int(mrCancel);
    });
    m_OldFile = SetFileResponder([this](const TFileDialog& d) {
        Dialogs.push_back(d);
        if (Files.empty())
            return std::string();
        std::string f = Files.front();
        Files.erase(Files.begin());
        return f;
    });
    m_OldColor = SetColorResponder([this](const std::string&, unsigned& rgb) {
        // Recorded before rgb is overwritten, so ColorsShown holds the colour the caller passed
        // in.
        ColorsShown.push_back(rgb);
        if (Colors.empty())
            return false;
        rgb = Colors.front();
        Colors.erase(Colors.begin());
        return true;
    });
    m_OldFont = SetFontResponder([this](const std::string&, TFontChoice& font) {
        FontsShown.push_back(font);
        if (Fonts.empty())
            return false;
        font = Fonts.front();
        Fonts.erase(Fonts.begin());
        return true;
    });
}

// The responders capture this, so they must be taken out before the object goes; nested recorders
// have to end in reverse order for the right ones to return.
TRecorder::~TRecorder()
{
    SetResponder(m_Old);
    SetFileResponder(m_OldFile);
    SetColorResponder(m_OldColor);
    SetFontResponder(m_OldFont);
}
}
