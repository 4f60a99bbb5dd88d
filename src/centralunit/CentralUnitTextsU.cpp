/*
 * Builds the serial port messages from g_Language, read anew on each call, or from the built-in
 * texts when it is null. A loaded but empty text stays empty.
 */
#include "CentralUnitTextsU.h"

#include "TLanguageU.h"
#include "VaruU.h"

namespace {
// Used only when no language table is loaded (tests, tools).
const char* const kDefMsg0 = "提示";
const char* const kDefMsg9 = "无法打开串口";
const char* const kDefMsg161 = "请检查串口设置或连接线!";
const char* const kDefInUse = "无法打开串口 %1：该串口正被其他程序使用。请关闭占用该串口的程序，或在串口设置中选择另一个串口。";
}

namespace cutext {
std::string Caption()
{
    return g_Language ? g_Language->Msg0 : kDefMsg0;
}

std::string OpenFailed(int port)
{
    std::string before = g_Language ? g_Language->Msg9 : kDefMsg9;
    std::string after = g_Language ? g_Language->Msg161 : kDefMsg161;
    // Port 3 with the built-in texts gives "无法打开串口 3 请检查串口设置或连接线!".
    return before + " " + std::to_string(port) + " " + after;
}

std::string PortInUse(int port)
{
    std::string text = g_Language ? g_Language->TComControl_New_Text1 : kDefInUse;
    const auto at = text.find("%1");
    // Replaces the first marker only; a text without one is returned unchanged, lacking the port
    // number.
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(port));
    return text;
}
}
