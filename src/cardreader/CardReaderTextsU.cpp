#include "CardReaderTextsU.h"

#include "CentralUnitTextsU.h"
#include "TLanguageU.h"
#include "VaruU.h"

namespace {
std::string Text(std::string TLanguage::*member, const char* builtIn)
{
    return g_Language ? g_Language->*member : std::string(builtIn);
}
}

namespace rftext {
std::string Caption()
{
    return cutext::Caption();
}

std::string OpenFailed(int port)
{
    return Text(&TLanguage::TRFComControl_New_Text3, "读卡器：") + cutext::OpenFailed(port);
}

std::string NoFourDataBits()
{
    return Text(&TLanguage::TRFComControl_New_Text1, "本系统的串口不支持4位数据位，已保留原来的数据位设置。");
}

std::string NoOneAndHalfStopBits()
{
    return Text(&TLanguage::TRFComControl_New_Text2, "本系统的串口不支持1.5位停止位，已保留原来的停止位设置。");
}
}
