#pragma once
// The seat loads that the project-load step table calls (start-up after the
// login, and opening a project). Each answers 1 loaded, -1 failed (the
// attempt stops there); -1 too when its object does not exist.
class TEditArrange;

namespace plxseatload {
// The seat store (step 10; 0x81AB / 0x81AC / 0x81AD, done also to SignSet).
int LoadSeatStore();
// A seat map: its seats from L12, then the hall size and background from
// M13. Every seat map's step runs this on its own map.
int LoadSeatMap(TEditArrange* map);
// The hall-plan editor's map (step 11; 0x81BA / 0x81BB / 0x81BC, done also
// to the editor, which then empties its undo history and redraws).
int LoadEditArrange();
}
