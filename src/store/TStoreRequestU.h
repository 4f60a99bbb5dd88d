#pragma once
// What every worker handler of a store request does: run the store's
// operation on the global store and post the reply to the windows that wait
// for it. The reply is the request code + 1 when the operation answered
// above 0, else + 2. A missing store, or an operation that throws, counts
// as a failure (-1). A window that does not exist is skipped.
#include "TWndRegistryU.h"

#include <initializer_list>

namespace plxstore {
using TWnds = std::initializer_list<TWndId>;

// The operation's answer on *store, or -1 when store is null or op threw.
template <class TStore, class TOp>
int Run(TStore* store, TOp op)
{
    try {
        return store ? op(*store) : -1;
    } catch (...) {
        return -1;
    }
}

// Runs op (as Run) and posts code + 1 to okWnds when it answered above 0,
// else code + 2 to failWnds. 1, the handler's answer.
template <class TStore, class TOp>
int Reply(TStore* store, int code, TOp op, TWnds okWnds, TWnds failWnds)
{
    const int r = Run(store, op);
    for (TWndId id : r > 0 ? okWnds : failWnds)
        plxwnd::Post(id, r > 0 ? code + 1 : code + 2);
    return 1;
}
}
