#pragma once
// A delegate's sign-in at a door terminal: the door's number (H001, as the
// sign-in records keep it) and the delegate's id (D001). The door server
// allocates it and puts it with code 0x8204; the worker that handles the
// code frees it (the queue frees it when the message is dropped).
#include <string>

struct tagDoorMemID {
    std::string Door;
    std::string MemberId;
};
