/*
 * Looks after the seats one undo record refers to: frees those it owns, estimates its memory and
 * puts kept values back into live seats. Ownership follows from Action and the done flag, so the
 * caller must pass the record's true state to Release.
 */
#include "TOneUndoU.h"

void TOneUndo::Release(bool done)
{
    const bool ownsLive = (Action == uaAdd && !done) || (Action == uaDelete && done);
    if (ownsLive && Target != utBackground)
        for (TOneSeat* s : Live)
            delete s;
    Live.clear();
}

std::size_t TOneUndo::SeatBytes(const TOneSeat& s)
{
    std::size_t n = sizeof(TOneSeat);
    // Capacity rather than size, since that is what a string holds on to.
    for (const std::string* t : {&s.L001, &s.L002, &s.L004, &s.L009, &s.L010, &s.L011, &s.L012, &s.L022})
        n += t->capacity();
    for (int st = 0; st < 5; ++st)
        n += s.Picture(st)->capacity();
    return n;
}

std::size_t TOneUndo::Bytes() const
{
    std::size_t n = sizeof(TOneUndo) + Positions.capacity() * sizeof(int) + Live.capacity() * sizeof(void*);
    for (const auto* list : {&Before, &After})
        for (const auto& s : *list)
            if (s)
                n += SeatBytes(*s);
    // Added and deleted seats count whether or not the record owns them just now, so undo and redo
    // leave the sum alone; a modify record's live seats are left out.
    if (Action == uaAdd || Action == uaDelete)
        for (const TOneSeat* s : Live)
            if (s)
                n += SeatBytes(*s);
    if (BeforePicture)
        n += BeforePicture->capacity();
    if (AfterPicture)
        n += AfterPicture->capacity();
    return n;
}

std::unique_ptr<TOneSeat> TOneUndo::GeometryCopy(const TOneSeat& s)
{
    // The five nulls stand in the places of L017 to L021, the pictures.
    return std::make_unique<TOneSeat>(s.L001, s.L002, s.L003, s.L004, s.L005, s.L006, s.L007, s.L008, s.L009,
                                      s.L010, s.L011, s.L012, s.L013, s.L014, s.L015, s.L016, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, s.L022, s.L023, s.L024, s.L025, s.L026, s.L027,
                                      s.L028, s.L029, s.L030, s.L031, s.L032, s.L033);
}

void TOneUndo::Restore(TOneSeat& live, const TOneSeat& kept) const
{
    if (GeometryOnly) {
        live.L013 = kept.L013;
        live.L014 = kept.L014;
        live.L015 = kept.L015;
        live.L016 = kept.L016;
    } else {
        live.CopyFrom(&kept);
    }
}
