#pragma once
// One door terminal: a row of table H08, one field per column in column
// order. Every holder keeps its own copy.
#include <string>
#include <vector>

class TOneDoorInfo {
public:
    TOneDoorInfo() = default;
    TOneDoorInfo(std::string number, std::string name, std::string address, std::string titleSource,
                 std::string customTitle, std::string fontName, int fontSize, std::string waitText,
                 std::string unregisteredText, std::string notAttendingText, std::string background);

    // A copy of every field of source; 1, or -1 when the copy failed.
    int CopyFrom(const TOneDoorInfo& source);

    std::string H001;          // number: identifies the door in every store operation
    std::string H002;          // name
    std::string H003;          // IPv4 address, as the door server compares a peer's address
    std::string H004 = "0";    // title source: "0" conference, "1" running agenda item, "2" custom
    std::string H005;          // custom title
    std::string H006;          // title font name
    int H007 = 0;              // title font size
    std::string H008;          // text while waiting for a sign-in
    std::string H009;          // text for an unregistered card
    std::string H010;          // text for the card of someone not attending
    std::string H011;          // background: "0", "1", or "2" chosen automatically
};

using TDoorInfoVector = std::vector<TOneDoorInfo>;
