/*
 * Puts recording sinks in the window registry under real window ids, so a test can open them, run
 * a handler and ask which ids got a message.
 */
#include "WindowSinks.h"

#include "TMsgProcessThreadU.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

void plxtest::TWindowSinks::Open(TWndId id)
{
    m_Sinks[id] = std::make_unique<TMsgSink>();
    plxwnd::Register(id, m_Sinks[id].get());
}

void plxtest::TWindowSinks::Open(const std::vector<TWndId>& ids)
{
    for (TWndId id : ids)
        Open(id);
}

void plxtest::TWindowSinks::Close(TWndId id)
{
    // Unregister first: the erase destroys the sink the registry was given.
    plxwnd::Unregister(id, m_Sinks[id].get());
    m_Sinks.erase(id);
}

void plxtest::TWindowSinks::CloseAll()
{
    for (auto& [id, sink] : m_Sinks)
        plxwnd::Unregister(id, sink.get());
    m_Sinks.clear();
}

std::set<TWndId> plxtest::TWindowSinks::Receivers(int msg)
{
    // A posted message reaches a sink's record only when events are processed.
    QCoreApplication::processEvents();
    std::set<TWndId> out;
    for (auto& [id, sink] : m_Sinks)
        if (sink->Has(msg))
            out.insert(id);
    return out;
}

void plxtest::TWindowSinks::Clear()
{
    for (auto& [id, sink] : m_Sinks)
        sink->Clear();
}

void plxtest::RunHandler(int code, std::uintptr_t data)
{
    TMsgHandler h = FindMsgHandler(code);
    // A failed ASSERT_NE leaves only this function, so the null handler isn't called but the
    // calling test goes on.
    ASSERT_NE(h, nullptr) << std::hex << code;
    h(nullptr, code, data);
    QCoreApplication::processEvents();
}
