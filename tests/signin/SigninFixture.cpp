/*
 * Puts a fresh sign-in store behind the global pointer for each test and drives it through its own
 * calls. Tasks and seats are queued in memory, written by the store and then loaded back, so a
 * test works on reloaded data. Seats belong to the seat store and are added separately from the
 * tasks that use them. A failed ASSERT leaves only the helper it is in, and the calling test runs
 * on.
 */
#include "SigninFixture.h"

#include "TDateTimeU.h"
#include "VaruU.h"

void SigninFixture::SetUp()
{
    SeatsFixture::SetUp();
    m_Sign = new TSignBySeatOpt();
    g_SignBySeatOpt = m_Sign;
}

void SigninFixture::TearDown()
{
    // The global is cleared before the delete, so it never points at a freed store.
    g_SignBySeatOpt = nullptr;
    delete m_Sign;
    SeatsFixture::TearDown();
}

TOneSign SigninFixture::Task(const std::string& id, int notBySeat, int expected)
{
    return TOneSign(id, "task " + id, 1, "", 1, 0xDEB421, 0xFFFFFF, 0xFFFFFF, "应到:", 0x00FFFF, "已到:", 0x00FF00,
                    "未到:", 0x0000FF, "Arial", 50, "Arial", 40, notBySeat, expected, "title", 1, 1, 0);
}

void SigninFixture::AddTasks(const std::vector<TOneSign>& tasks)
{
    ASSERT_TRUE(m_Sign->m_PendingInserts.AppendAll(tasks));
    ASSERT_EQ(m_Sign->InsertTask(), 1);
    Reload();
}

void SigninFixture::AddSeats(int first, int last)
{
    TSeatVector seats;
    for (int u = first; u <= last; ++u) {
        char id[16];
        // Pads to four digits, so 7 becomes "0007"; GiveSeats builds its numbers the same way.
        std::snprintf(id, sizeof id, "%04d", u);
        seats.push_back(Seat(id));
    }
    ASSERT_TRUE(m_Seats->AddList.AppendAll(seats));
    ASSERT_EQ(m_Seats->Insert(), 1);
    ASSERT_EQ(m_Seats->LoadAll(), 1);
    TakeQueued();
}

void SigninFixture::GiveSeats(const std::string& id, int first, int last)
{
    for (int u = first; u <= last; ++u) {
        char no[16];
        std::snprintf(no, sizeof no, "%04d", u);
        TOneSeat s = Seat(no);
        ASSERT_EQ(m_Sign->AddTaskSeat(id, &s, plxdt::kNotSignedIso), 1);
    }
    ASSERT_EQ(m_Sign->SaveTaskSeats(id), 1);
    ASSERT_EQ(m_Sign->LoadTaskSeats(), 1);
    TakeQueued();
}

void SigninFixture::Reload()
{
    ASSERT_EQ(m_Sign->LoadTasks(), 1);
    ASSERT_EQ(m_Sign->LoadTaskSeats(), 1);
}

// Returns -1 for an unknown id, and the last match if an id occurs twice. The lock ends on return,
// so the position holds only until the list changes.
int SigninFixture::PositionOf(const std::string& id)
{
    int pos = -1;
    m_Sign->LockTasks();
    for (size_t i = 0; i < m_Sign->m_Tasks.size(); ++i)
        if (m_Sign->m_Tasks[i].F001 == id)
            pos = int(i);
    m_Sign->UnlockTasks();
    return pos;
}

void SigninFixture::Start(const std::string& id)
{
    ASSERT_EQ(m_Sign->SetTaskState(PositionOf(id), 2), 1);
    m_Sign->StartSign();
    m_Sign->OpenTaskUnits();
    int n = 0;
    m_Sign->GetExpectedCount(n);
    TakeQueued();
}

// Unlike Start, this doesn't call OpenTaskUnits.
void SigninFixture::Continue(const std::string& id)
{
    ASSERT_EQ(m_Sign->SetTaskState(PositionOf(id), 2), 1);
    m_Sign->ContinueSign();
    int n = 0;
    m_Sign->GetExpectedCount(n);
    TakeQueued();
}

void SigninFixture::End()
{
    ASSERT_EQ(m_Sign->EndRunningTask(), 1);
    TakeQueued();
}

std::vector<std::string> SigninFixture::DetailUnits(const std::string& id)
{
    // Units are copied under the lock; an unknown id gives an empty list.
    std::vector<std::string> out;
    m_Sign->LockTasks();
    for (const TOneSign& t : m_Sign->m_Tasks)
        if (t.F001 == id)
            for (const tagSignDetail& d : t.Details)
                out.push_back(d.Unit);
    m_Sign->UnlockTasks();
    return out;
}
