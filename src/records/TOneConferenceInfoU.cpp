/*
 * Fills a conference record from values the caller already holds, storing numbers and dates
 * exactly as given.
 */
#include "TOneConferenceInfoU.h"

#include <utility>

// Texts come by value and are moved in, so a temporary argument is not copied. Each member reads
// only its own parameter, so declaration order does not matter.
TOneConferenceInfo::TOneConferenceInfo(std::string title, std::string place, std::string attendees,
                                       TDateTime startDate, TDateTime endDate, std::string description,
                                       int validSeats, int expectedCount, float signWarnPercent,
                                       std::string voteDisplay)
    : Title(std::move(title)), Place(std::move(place)), Attendees(std::move(attendees)), StartDate(startDate),
      EndDate(endDate), Description(std::move(description)), ValidSeats(validSeats),
      ExpectedCount(expectedCount), SignWarnPercent(signWarnPercent), VoteDisplay(std::move(voteDisplay))
{
}
