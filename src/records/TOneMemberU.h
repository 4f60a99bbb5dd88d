#pragma once
// One delegate: a row of table D04, one field per column in column order.
// D017 holds the photo bytes (a BMP or JPEG file's content, empty when none).
#include <string>
#include <vector>

class TOneMember {
public:
    TOneMember() = default;
    // The twenty columns in order; photo may be null (an empty photo).
    TOneMember(std::string d001, std::string d002, std::string d003, std::string d004, std::string d005,
               std::string d006, std::string d007, std::string d008, std::string d009, std::string d010,
               std::string d011, std::string d012, std::string d013, std::string d014, std::string d015,
               std::string d016, const std::string* photo, std::string d018, std::string d019,
               std::string d020);

    // Deep copy from another delegate: 1 copied, 0 for a null source (this
    // record unchanged), -1 when copying failed.
    int CopyFrom(const TOneMember* source);
    // Delegates by number in the order people count them ("2" before "10",
    // "D002" before "D10"), for the lists whose order is the window's own.
    static bool NumberLess(const TOneMember& a, const TOneMember& b);

    std::string D001;   // delegate number
    std::string D002;   // name
    std::string D003;   // sex (the language text Global_Text1 or Global_Text2)
    std::string D004;   // delegation
    std::string D005;   // ethnic group
    std::string D006;   // language
    std::string D007;   // seat number
    std::string D008;   // area number
    std::string D009;   // row number
    std::string D010;   // column number
    std::string D011;   // unit (organisation)
    std::string D012;   // position
    std::string D013;   // address
    std::string D014;   // post code
    std::string D015;   // phone
    std::string D016;   // e-mail
    std::string D017;   // photo bytes
    std::string D018;   // sign-in card number, empty when none
    std::string D019;   // background kind "0", "1" or "2"
    std::string D020;   // photo file name inside the photo folder
};

// The delegate lists of the stores and of the group and sign-in lists.
using TMemberVector = std::vector<TOneMember>;
