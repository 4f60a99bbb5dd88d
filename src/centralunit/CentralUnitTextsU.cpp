#include "CentralUnitTextsU.h"

#include "VaruU.h"

#if __has_include("TLanguageU.h")
#include "TLanguageU.h"
#define PLX_CU_HAVE_LANGUAGE 1
#endif

namespace {
const char* const kDefMsg0 = "提示";
const char* const kDefMsg9 = "打开串口";
const char* const kDefMsg161 = "失败，请检查串口设置！";

#ifdef PLX_CU_HAVE_LANGUAGE
// The language table's member when it has one of that name, else the default.
template <class L> std::string Msg0Of(const L* l)
{
    if constexpr (requires { std::string(l->Msg0); })
        if (l)
            return std::string(l->Msg0);
    return kDefMsg0;
}
template <class L> std::string Msg9Of(const L* l)
{
    if constexpr (requires { std::string(l->Msg9); })
        if (l)
            return std::string(l->Msg9);
    return kDefMsg9;
}
template <class L> std::string Msg161Of(const L* l)
{
    if constexpr (requires { std::string(l->Msg161); })
        if (l)
            return std::string(l->Msg161);
    return kDefMsg161;
}
#endif
}

namespace cutext {
std::string Caption()
{
#ifdef PLX_CU_HAVE_LANGUAGE
    return Msg0Of(g_Language);
#else
    return kDefMsg0;
#endif
}

std::string OpenFailed(int port)
{
#ifdef PLX_CU_HAVE_LANGUAGE
    return Msg9Of(g_Language) + " " + std::to_string(port) + " " + Msg161Of(g_Language);
#else
    return std::string(kDefMsg9) + " " + std::to_string(port) + " " + kDefMsg161;
#endif
}
}
