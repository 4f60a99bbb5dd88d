#include "MicFixture.h"

#include "TSqlQueryU.h"
#include "VaruU.h"

#include <cstdio>

void MicFixture::SetUp()
{
    ProjectFileFixture::SetUp();
    if (HasFatalFailure())
        return;
    plxtest::EnsureApp();
    m_Assign = new TSeatWithMemOpt();
    g_SeatWithMemOpt = m_Assign;
    m_Map = std::make_unique<TMicCtrlArrange>(plxtest::AssetsDir() + "Images/");
    g_MicCtrlArrange = m_Map.get();
}

void MicFixture::TearDown()
{
    g_MicCtrlArrange = nullptr;
    m_Map.reset();
    g_SeatWithMemOpt = nullptr;
    delete m_Assign;
    ProjectFileFixture::TearDown();
}

void MicFixture::Seat(const std::string& no, const std::string& unit, int kind, int left, int top, int width,
                      int height, int byName, const std::string& title)
{
    Exec("insert into L12 (L001, L002, L003, L004, L005, L006, L007, L008, L013, L014, L015, L016) "
         "values (:no, :unit, :kind, :title, :name, 0, 0, 2, :top, :left, :w, :h)",
         {{"no", no}, {"unit", unit}, {"kind", std::to_string(kind)}, {"title", title},
          {"name", std::to_string(byName)}, {"top", std::to_string(top)}, {"left", std::to_string(left)},
          {"w", std::to_string(width)}, {"h", std::to_string(height)}});
}

void MicFixture::AddHall(int n, const std::string& agenda, bool chairFirst)
{
    TSqlQuery q;
    q.SetConnectionString(m_ProjectFile);
    q.ExecScript("begin");
    for (int i = 1; i <= n; ++i) {
        char seat[16];
        std::snprintf(seat, sizeof seat, "%04d", i);
        const std::string unit = std::to_string(i);
        q.SetSQL("insert into L12 (L001, L002, L003, L004, L008, L013, L014, L015, L016) "
                 "values (:s, :u, :k, 'seat', 1, :top, :left, 60, 60)");
        q.ParamByName("s").SetString(seat);
        q.ParamByName("u").SetString(unit);
        q.ParamByName("k").SetInteger(chairFirst && i == 1 ? 0 : 1);
        q.ParamByName("top").SetInteger((i - 1) / 20 * 70);
        q.ParamByName("left").SetInteger((i - 1) % 20 * 70);
        q.ExecSQL();
        if (!agenda.empty()) {
            q.SetSQL("insert into D04 (D001, D002, D012) values (:d, :name, :pos)");
            q.ParamByName("d").SetString("D" + unit);
            q.ParamByName("name").SetString("delegate " + unit);
            q.ParamByName("pos").SetString("position " + unit);
            q.ExecSQL();
            q.SetSQL("insert into P15 (P001, P002, P003) values (:a, :s, :d)");
            q.ParamByName("a").SetString(agenda);
            q.ParamByName("s").SetString(seat);
            q.ParamByName("d").SetString("D" + unit);
            q.ExecSQL();
        }
    }
    q.ExecScript("commit");
}

void MicFixture::Load()
{
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    ASSERT_EQ(m_Assign->LoadAll(), 1);
}
