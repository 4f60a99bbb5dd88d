/*
 * Builds the card reader's messages from the language table or the built-in texts, putting numbers
 * in place of %1. ReaderState joins the port's state, the reader's silence and any settings
 * problem into one line, and tells whether the operator must act.
 */
#include "CardReaderTextsU.h"

#include "CentralUnitTextsU.h"
#include "TLanguageU.h"
#include "TRFComConOptU.h"
#include "TRFComControlU.h"
#include "VaruU.h"

namespace {
// The table is looked up on each call, so a table loaded later takes effect. The built-in text
// stands in for a missing table, not for an empty entry.
std::string Text(std::string TLanguage::*member, const char* builtIn)
{
    return g_Language ? g_Language->*member : std::string(builtIn);
}

// Replaces the first %1 only; a text without it comes back unchanged.
std::string WithNumber(std::string text, long long n)
{
    const auto at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(n));
    return text;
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

std::string PortInUse(int port)
{
    return WithNumber(Text(&TLanguage::TRFComControl_New_Text4,
                           "读卡器：串口 %1 正被其他程序使用。请关闭占用该串口的程序，或在读卡串口设置中选择另一个串口。"),
                      port);
}

std::string NoFourDataBits()
{
    return Text(&TLanguage::TRFComControl_New_Text1, "本系统的串口不支持4位数据位，已保留原来的数据位设置。");
}

std::string NoOneAndHalfStopBits()
{
    return Text(&TLanguage::TRFComControl_New_Text2, "本系统的串口不支持1.5位停止位，已保留原来的停止位设置。");
}

std::string ReaderState(const TRFComControl& port, std::int64_t quietMs, bool* problem)
{
    const int number = port.PortNo();
    std::string state;
    // Starts as a problem; only an answering open port and a closed port clear it.
    bool bad = true;
    switch (port.State()) {
    case TRFComControl::psOpen:
        if (quietMs >= TRFComConOpt::kStepMs) {
            // Whole seconds, rounded down: 7900 ms is shown as 7.
            state = WithNumber(Text(&TLanguage::FRM_SaveCard_New_Text9, "读卡器已 %1 秒无应答"), quietMs / 1000);
        } else {
            state = Text(&TLanguage::FRM_SaveCard_New_Text8, "读卡器就绪");
            bad = false;
        }
        break;
    case TRFComControl::psMissing:
        state = WithNumber(Text(&TLanguage::FRM_SaveCard_New_Text10, "读卡器：找不到串口 %1"), number);
        break;
    case TRFComControl::psInUse:
        state = WithNumber(Text(&TLanguage::FRM_SaveCard_New_Text11, "读卡器：串口 %1 正被其他程序使用"), number);
        break;
    case TRFComControl::psCentralUnit:
        state = WithNumber(Text(&TLanguage::FRM_SaveCard_New_Text12,
                                "读卡器：串口 %1 是主机串口，未打开。请在读卡串口设置中选择读卡器的串口。"),
                           number);
        break;
    case TRFComControl::psLost:
        state = WithNumber(Text(&TLanguage::FRM_SaveCard_New_Text13, "读卡器：串口 %1 已断开"), number);
        break;
    case TRFComControl::psFailed:
        state = OpenFailed(number);
        break;
    case TRFComControl::psClosed:
        // A closed port has no text and is no problem in itself.
        bad = false;
        break;
    }
    const std::string settings = port.SettingsProblem();
    // Refused settings are a problem even while the reader answers.
    if (!settings.empty())
        bad = true;
    if (problem)
        *problem = bad;
    // The settings text comes first, and the space is added only when both parts exist.
    return settings.empty() ? state : state.empty() ? settings : settings + " " + state;
}
}
