#include "TMsgBoxU.h"

#include <cstdio>
#include <mutex>

namespace plxmsg {
namespace {
std::mutex g_Mutex;
TResponder g_Responder;
TFileResponder g_FileResponder;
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
    return (box.Buttons & mbOK) ? mrOK : (box.Buttons & mbYes) ? mrYes : mrCancel;
}

TResponder SetResponder(TResponder r)
{
    std::lock_guard<std::mutex> g(g_Mutex);
    std::swap(g_Responder, r);
    return r;
}

std::string ChooseFile(const TFileDialog& dlg)
{
    TFileResponder r;
    {
        std::lock_guard<std::mutex> g(g_Mutex);
        r = g_FileResponder;
    }
    return r ? r(dlg) : std::string();
}

TFileResponder SetFileResponder(TFileResponder r)
{
    std::lock_guard<std::mutex> g(g_Mutex);
    std::swap(g_FileResponder, r);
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
}

TRecorder::~TRecorder()
{
    SetResponder(m_Old);
    SetFileResponder(m_OldFile);
}
}
