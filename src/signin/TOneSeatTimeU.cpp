/*
 * Copies a seat together with its sign time, reporting a failed Assign, exceptions included, as
 * -1.
 */
#include "TOneSeatTimeU.h"

#include <exception>

TOneSeatTime::TOneSeatTime(const TOneSeat* seat, std::string signTime) : SignTime(std::move(signTime))
{
    if (seat)
        Seat.CopyFrom(seat);
}

int TOneSeatTime::Assign(const TOneSeatTime* source)
{
    try {
        if (!source)
            return -1;
        // A refused seat copy returns before the time is touched.
        if (Seat.CopyFrom(&source->Seat) < 0)
            return -1;
        SignTime = source->SignTime;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
