#pragma once
// Delegate numbers as a project holds them and the order a list shows them
// in where the order is the window's own: numbers by their value, a number
// inside a text ("D002") too; the text order of the project file differs in
// every case.
#include <string>
#include <vector>

namespace plxtest {
struct TNumberOrderCase {
    const char* Name;
    std::vector<std::string> Stored;   // in the order they are written
    std::vector<std::string> Shown;
};

inline const std::vector<TNumberOrderCase>& NumberOrderCases()
{
    static const std::vector<TNumberOrderCase> cases = {
        {"plain numbers", {"10", "9", "1", "100", "2"}, {"1", "2", "9", "10", "100"}},
        {"a letter before zero-padded numbers", {"D10", "D002", "D1", "D03"}, {"D1", "D002", "D03", "D10"}},
        {"numbers before letters", {"B1", "A10", "A2", "3", "20"}, {"3", "20", "A2", "A10", "B1"}},
    };
    return cases;
}
}
