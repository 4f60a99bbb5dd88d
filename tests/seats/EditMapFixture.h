#pragma once
// A hall-plan editor's seat map with an undo history of its own, on a real
// project file, for the editing, undo and layout suites.
#include "SeatsFixture.h"
#include "TEditArrangeU.h"
#include "TUndoOptU.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class EditMapFixture : public SeatsFixture {
public:
    void SetUp() override
    {
        SeatsFixture::SetUp();
        plxtest::EnsureApp();
        m_Map = std::make_unique<TEditArrange>(plxtest::AssetsDir() + "Images/");
        m_Map->SetUndoHistory(&m_Undo);
    }
    void TearDown() override
    {
        m_Undo.Clear();
        m_Map.reset();
        SeatsFixture::TearDown();
    }

    // Appends a seat (left, top, width, height) with the ID given; its address.
    TOneSeat* Put(const std::string& id, int left, int top, int w = 60, int h = 60)
    {
        auto s = std::make_unique<TOneSeat>(1);
        s->L001 = id;
        s->L014 = left;
        s->L013 = top;
        s->L015 = w;
        s->L016 = h;
        TOneSeat* raw = s.get();
        m_Map->Seats().push_back(std::move(s));
        return raw;
    }
    void Select(std::initializer_list<TOneSeat*> seats)
    {
        m_Map->Selection().assign(seats.begin(), seats.end());
    }
    std::vector<TOneSeat*> List()
    {
        std::vector<TOneSeat*> out;
        for (auto& s : m_Map->Seats())
            out.push_back(s.get());
        return out;
    }
    std::vector<std::string> Ids()
    {
        std::vector<std::string> out;
        for (auto& s : m_Map->Seats())
            out.push_back(s->L001);
        return out;
    }
    static std::pair<int, int> LeftTop(const TOneSeat* s) { return {s->L014, s->L013}; }

    std::unique_ptr<TEditArrange> m_Map;
    TUndoOpt m_Undo;
};
