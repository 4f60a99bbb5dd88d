#pragma once
// Remote sign-in tasks put into their store as the settings window puts
// them (the pending inserts written), then loaded back. Header only: the
// test links the sign-in store.
#include "TSignByMemOptU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plxtest {
inline void AddRemoteTasks(TSignByMemOpt& store, const std::vector<TOneSign>& tasks)
{
    ASSERT_TRUE(store.m_PendingInserts.AppendAll(tasks));
    ASSERT_EQ(store.InsertTask(), 1);
    ASSERT_EQ(store.LoadTasks(), 1);
}

// A task with its number and name, everything else as a new task has it.
inline TOneSign RemoteTask(const std::string& number, const std::string& name)
{
    TOneSign t;
    t.F001 = number;
    t.F002 = name;
    return t;
}
}
