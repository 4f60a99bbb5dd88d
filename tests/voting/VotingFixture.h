#pragma once
// The project file of ProjectFileFixture with a fresh proposal store and
// vote seat map for each test.
#include "ProjectFileFixture.h"
#include "TOneProposalU.h"
#include "TProposalOptU.h"
#include "TSeatWithMemOptU.h"
#include "TVoteCtrlArrangeU.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class VotingFixture : public ProjectFileFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The first column of the first row of a query, "<none>" when it has none.
    std::string Value(const std::string& sql, const std::map<std::string, std::string>& params = {});

    // The codes the store put on the request queue, oldest first.
    std::vector<int> TakeCodes();

    // A proposal with captions for its keys.
    static TOneProposal Proposal(const std::string& number, int type = 0, int named = 0, int firstPress = 0);
    // Inserts proposals through the store and loads the list again.
    void AddProposals(const std::vector<TOneProposal>& proposals);
    // Seats with unit IDs 1..n (seat numbers 0001.. as the hall-plan editor
    // makes them); a delegate D<n> at every seat for agenda item agenda,
    // saved and loaded into the seat-assignment store.
    void AddSeats(int n, const std::string& agenda = "");
    // Starts a vote on the proposal at list position p as the windows and the
    // start handler do (state, then the reset), with the given limit.
    void Open(int p, std::uint32_t limit);
    int Press(int unit, int key, std::uint32_t* tallies = nullptr);
    std::vector<std::uint32_t> Tallies();

    TProposalOpt* m_Store = nullptr;
    TVoteCtrlArrange* m_Map = nullptr;
    TSeatWithMemOpt* m_Assign = nullptr;
};
