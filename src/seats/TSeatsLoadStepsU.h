#pragma once
// The seat loads that the project-load step table calls (start-up after the
// login, and opening a project). Each answers 1 loaded, -1 failed (the
// attempt stops there); -1 too when its object does not exist.
namespace plxseatload {
// The seat store (step 10; 0x81AB / 0x81AC / 0x81AD, done also to SignSet).
int LoadSeatStore();
}
