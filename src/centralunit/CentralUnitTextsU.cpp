#include "CentralUnitTextsU.h"

#include "TLanguageU.h"
#include "VaruU.h"

namespace {
// Used only when no language table is loaded (tests, tools).
const char* const kDefMsg0 = "提示";
const char* const kDefMsg9 = "无法打开串口";
const char* const kDefMsg161 = "请检查串口设置或连接线!";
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
    return before + " " + std::to_string(port) + " " + after;
}
}
