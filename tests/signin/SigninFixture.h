#pragma once
// The seat fixture's project file and seat store, with a fresh key sign-in
// store as the program's for each test, and helpers that make tasks and
// seats the way the settings window and the hall-plan editor do.
#include "SeatsFixture.h"
#include "TSignBySeatOptU.h"

#include <string>
#include <vector>

class SigninFixture : public SeatsFixture {
public:
    void SetUp() override;
    void TearDown() override;

    // A task as the settings window builds it.
    static TOneSign Task(const std::string& id, int notBySeat = 0, int expected = 0);
    // Inserts tasks through the store and loads them back.
    void AddTasks(const std::vector<TOneSign>& tasks);
    // Seats 0001.. with unit IDs 1.. (the editor's numbering) written to L12
    // and loaded into the seat store.
    void AddSeats(int first, int last);
    // Gives a task the seats of units first..last and saves them to G07.
    void GiveSeats(const std::string& id, int first, int last);
    // Reloads the tasks and their seats, as the load step does.
    void Reload();
    // The task's position in the store's list.
    int PositionOf(const std::string& id);
    // The worker's start and continue sequences without the link and the map.
    void Start(const std::string& id);
    void Continue(const std::string& id);
    void End();
    // Unit numbers of the task's unwritten events, in order.
    std::vector<std::string> DetailUnits(const std::string& id);

    TSignBySeatOpt* m_Sign = nullptr;
};
