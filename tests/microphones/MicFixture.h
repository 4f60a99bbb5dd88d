#pragma once
// The project file of ProjectFileFixture with a fresh assignment store and
// microphone map (drawing with the shipped pictures) for each test, and the
// seats, delegates and assignments the tests need written into the file.
#include "ProjectFileFixture.h"
#include "TMicCtrlArrangeU.h"
#include "TSeatWithMemOptU.h"

#include <memory>
#include <string>

class MicFixture : public ProjectFileFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // One seat: ID, unit ID, kind, rectangle; the caption is the title, or
    // the delegate's name when byName is set.
    void Seat(const std::string& no, const std::string& unit, int kind, int left, int top, int width = 60,
              int height = 60, int byName = 0, const std::string& title = "");
    // Seats 0001..n with unit IDs 1..n in rows of 20 (seat 0001 a chairman's
    // when chairFirst), a delegate D<n> "delegate <n>" ("position <n>") at
    // every seat for the agenda item when one is given.
    void AddHall(int n, const std::string& agenda = "", bool chairFirst = false);
    // The seats loaded into the map; the assignments into their store.
    void Load();

    TSeatWithMemOpt* m_Assign = nullptr;
    std::unique_ptr<TMicCtrlArrange> m_Map;
};
