/*
 * Builds a door record by moving its column values into place, and copies records with failure
 * reported as a return value.
 */
#include "TOneDoorInfoU.h"

#include <utility>

TOneDoorInfo::TOneDoorInfo(std::string number, std::string name, std::string address, std::string titleSource,
                           std::string customTitle, std::string fontName, int fontSize, std::string waitText,
                           std::string unregisteredText, std::string notAttendingText, std::string background)
    : H001(std::move(number)), H002(std::move(name)), H003(std::move(address)), H004(std::move(titleSource)),
      H005(std::move(customTitle)), H006(std::move(fontName)), H007(fontSize), H008(std::move(waitText)),
      H009(std::move(unregisteredText)), H010(std::move(notAttendingText)), H011(std::move(background))
{
}

int TOneDoorInfo::CopyFrom(const TOneDoorInfo& source)
{
    // Fields are assigned one after another, so after -1 the record may hold some fields of source
    // and some old ones.
    try {
        *this = source;
        return 1;
    } catch (...) {
        return -1;
    }
}
