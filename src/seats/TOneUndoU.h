#pragma once
// One step of the hall-plan editor's undo history: what one edit changed.
//
//   Action 1 add, 2 modify, 3 delete; Target 1 one seat, 2 the background
//   picture, 3 several seats.
//
//   add, one seat        Live[0] the new seat
//   add, several seats   Count, Live the new seats in the order added
//   modify, one seat     Before[0], After[0] copies, Live[0] the seat
//   modify, seats        Count, Before[i], After[i], Live[i]
//   modify, background   BeforePicture, AfterPicture, LivePicture (the map's
//                        background); a cleared background has only
//                        BeforePicture
//   delete, seats        Count, Positions (ascending) and Live: the seat
//                        Live[j] stood at Positions[j]
//
// The record owns its copies. The seats in Live belong to the record only
// while they are out of the map's seat list: an add record's seats while the
// record is undone, a delete record's seats while it is done. Release frees
// them in that case; the destructor frees only the copies.
#include "TOneSeatU.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

enum TUndoAction { uaAdd = 1, uaModify = 2, uaDelete = 3 };
enum TUndoTarget { utOneSeat = 1, utBackground = 2, utSeats = 3 };

class TOneUndo {
public:
    TOneUndo() = default;
    TOneUndo(int action, int target) : Action(action), Target(target) {}
    ~TOneUndo() = default;
    TOneUndo(const TOneUndo&) = delete;
    TOneUndo& operator=(const TOneUndo&) = delete;

    int Action = 0;
    int Target = 0;
    int Count = 0;
    std::vector<int> Positions;
    std::vector<std::unique_ptr<TOneSeat>> Before;
    std::vector<std::unique_ptr<TOneSeat>> After;
    std::vector<TOneSeat*> Live;
    std::unique_ptr<std::string> BeforePicture;
    std::unique_ptr<std::string> AfterPicture;
    std::string* LivePicture = nullptr;
    // A record of places and sizes only (moves, resizes, aligns,
    // distributions): its copies carry no pictures, and undo and redo put
    // back the seat's top, left, width and height alone, which is all such
    // an edit changes. Other modify records copy the whole seat back.
    bool GeometryOnly = false;

    // A copy of a seat without its pictures, for the records of places and sizes.
    static std::unique_ptr<TOneSeat> GeometryCopy(const TOneSeat& s);
    // Puts back what the record keeps of a seat (all of it, or the rectangle).
    void Restore(TOneSeat& live, const TOneSeat& kept) const;

    // Frees the seats the record owns in its present state: done (before the
    // history's index) or undone.
    void Release(bool done);
    // Roughly how much memory the record keeps (copies, pictures and the
    // seats it may own), for the history's bound.
    std::size_t Bytes() const;
    static std::size_t SeatBytes(const TOneSeat& s);
};
