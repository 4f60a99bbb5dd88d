#pragma once
// The conference information: the one row of table B02, with two counts
// that are never stored between the description and the percentage.
#include "TDateTimeU.h"

#include <string>
#include <vector>

class TOneConferenceInfo {
public:
    // The three texts of VoteDisplay (fixed, whatever the user-interface language).
    static constexpr const char* kVoteAuto = "自动显示";
    static constexpr const char* kVoteOperator = "操作员";
    static constexpr const char* kVoteChairman = "主持人";
    // The sign-in warning threshold when none was given.
    static constexpr float kDefaultSignWarnPercent = 50.0f;

    TOneConferenceInfo() = default;
    TOneConferenceInfo(std::string title, std::string place, std::string attendees, TDateTime startDate,
                       TDateTime endDate, std::string description, int validSeats, int expectedCount,
                       float signWarnPercent, std::string voteDisplay);

    std::string Title;          // B001
    std::string Place;          // B002
    std::string Attendees;      // B003
    TDateTime StartDate = 0;    // B004; 0 when no date is set
    TDateTime EndDate = 0;      // B005; 0 when no date is set
    // B004 and B005 as stored when they are not dates the program reads
    // (written by another program or in another form): kept and written
    // back unchanged while the date is 0; empty otherwise.
    std::string StartDateText;
    std::string EndDateText;
    std::string Description;    // B006
    int ValidSeats = 0;         // not stored
    int ExpectedCount = 0;      // not stored
    float SignWarnPercent = kDefaultSignWarnPercent;   // B007 as text
    std::string VoteDisplay;    // B008
};

using TConferenceInfoVector = std::vector<TOneConferenceInfo>;
