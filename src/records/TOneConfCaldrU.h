#pragma once
// One agenda entry: a row of table I09, one field per column in column order.
#include "TDateTimeU.h"

#include <string>
#include <vector>

class TOneConfCaldr {
public:
    TOneConfCaldr() = default;
    TOneConfCaldr(std::string i001, std::string i002, std::string i003, std::string i004, std::string i005,
                  std::string i006, TDateTime i007, TDateTime i008, std::string i009);

    std::string I001;   // meeting number; identifies the entry
    std::string I002;   // meeting name (shown in agenda choosers)
    std::string I003;   // further text, no editor
    std::string I004;   // title
    std::string I005;   // place
    std::string I006;   // attendees
    TDateTime I007 = 0; // start date; 0 when none
    TDateTime I008 = 0; // end date; 0 when none
    // I007 and I008 as stored when they are not dates the program reads:
    // kept and written back unchanged while the date is 0; empty otherwise.
    std::string I007Text;
    std::string I008Text;
    std::string I009;   // description

    // The title as the agenda lists show it: on one line, each line break
    // a blank.
    std::string ListTitle() const;
};

using TConfCaldrVector = std::vector<TOneConfCaldr>;
