#pragma once
// One sign-in task's line of the sign-in result reports (key and remote
// tasks alike): its id, name and title, whether its expected count is the
// fixed number of the task, and the expected, signed-in and absent counts.
#include <string>

struct tagSignExOutCell {
    std::string ID;
    std::string Name;
    std::string Title;
    int Mode = 0;       // not 0: the expected count is the task's fixed number
    int Expected = 0;
    int Signed = 0;
    int Absent = 0;     // expected - signed, never below 0
};
