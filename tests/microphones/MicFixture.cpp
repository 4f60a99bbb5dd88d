/*
 * Gives each test its own assignment store and seat map, published through globals for the code
 * under test. Rows go into the project file first; Load then reads them into both objects.
 */
#include "MicFixture.h"

#include "HallRows.h"
#include "VaruU.h"


void MicFixture::SetUp()
{
    ProjectFileFixture::SetUp();
    // A failed ASSERT returns only from the base SetUp, so it has to be checked for here.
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
    // Each global is cleared before its object is freed, so it never dangles.
    g_MicCtrlArrange = nullptr;
    m_Map.reset();
    g_SeatWithMemOpt = nullptr;
    delete m_Assign;
    ProjectFileFixture::TearDown();
}

void MicFixture::Seat(const std::string& no, const std::string& unit, int kind, int left, int top, int width,
                      int height, int byName, const std::string& title)
{
    // L013 takes top and L014 left, the reverse of the parameter order. L008 is stored as 2, not
    // the off state 1, so a load that kept it would show.
    Exec("insert into L12 (L001, L002, L003, L004, L005, L006, L007, L008, L013, L014, L015, L016) "
         "values (:no, :unit, :kind, :title, :name, 0, 0, 2, :top, :left, :w, :h)",
         {{"no", no}, {"unit", unit}, {"kind", std::to_string(kind)}, {"title", title},
          {"name", std::to_string(byName)}, {"top", std::to_string(top)}, {"left", std::to_string(left)},
          {"w", std::to_string(width)}, {"h", std::to_string(height)}});
}

void MicFixture::AddHall(int n, const std::string& agenda, bool chairFirst)
{
    plxtest::THall hall;
    hall.Seats = n;
    hall.Agenda = agenda;
    hall.PositionPrefix = "position ";
    hall.ChairFirst = chairFirst;
    plxtest::WriteHall(m_ProjectFile, hall);
}

void MicFixture::Load()
{
    ASSERT_EQ(m_Map->LoadSeats(), 1);
    ASSERT_EQ(m_Assign->LoadAll(), 1);
}
