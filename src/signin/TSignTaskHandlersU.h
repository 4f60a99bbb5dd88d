#pragma once
// The task requests the key and the remote sign-in settings windows make of
// their stores alike: insert, update and remove, each a worker handler on the
// global store that replies to the settings window. After a removal the
// task's details (seats or delegates) are reloaded either way, so that those
// of the removed tasks disappear; the reply tells whether the tasks went.
#include "TStoreRequestU.h"

#include <cstdint>

class TMsgProcessThread;

namespace plxsign {
template <class TStore, TStore*& Store, TWndId Settings, int (TStore::*ReloadDetails)()>
struct TTaskHandlers {
    static int Insert(TMsgProcessThread*, int code, std::uintptr_t)
    {
        return plxstore::Reply(Store, code, [](TStore& s) { return s.InsertTask(); }, {Settings}, {Settings});
    }

    static int Update(TMsgProcessThread*, int code, std::uintptr_t)
    {
        return plxstore::Reply(Store, code, [](TStore& s) { return s.UpdateTask(); }, {Settings}, {Settings});
    }

    static int Remove(TMsgProcessThread*, int code, std::uintptr_t)
    {
        return plxstore::Reply(Store, code,
                               [](TStore& s) {
                                   const int removed = s.RemoveTask();
                                   const int reloaded = (s.*ReloadDetails)();
                                   return (removed > 0 && reloaded > 0) ? 1 : -1;
                               },
                               {Settings}, {Settings});
    }
};
}
