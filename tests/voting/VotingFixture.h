#pragma once
// A project database on a real SQLite file in a temporary folder, made by
// the database layer itself, with the program's globals pointing at it and
// a fresh proposal store and vote seat map for each test.
#include "TDBConU.h"
#include "TMsgConU.h"
#include "TOneProposalU.h"
#include "TProposalOptU.h"
#include "TVoteCtrlArrangeU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class VotingFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Statements and queries on the project file through a connection of its own.
    void Exec(const std::string& sql, const std::map<std::string, std::string>& params = {});
    std::vector<std::map<std::string, std::string>> Rows(const std::string& sql,
                                                         const std::map<std::string, std::string>& params = {});
    int Count(const std::string& table);
    std::string Value(const std::string& sql, const std::map<std::string, std::string>& params = {});

    // Codes the store put on the request queue, oldest first (data as given).
    std::vector<tagMsgItem> TakeQueued();
    std::vector<int> TakeCodes();

    // A proposal with captions for its keys.
    static TOneProposal Proposal(const std::string& number, int type = 0, int named = 0, int firstPress = 0);
    // Inserts proposals through the store and loads the list again.
    void AddProposals(const std::vector<TOneProposal>& proposals);
    // Seats with unit IDs 1..n (seat numbers 0001.. as the hall-plan editor
    // makes them); a delegate D<n> at every seat for agenda item agenda.
    void AddSeats(int n, const std::string& agenda = "");
    // Starts a vote on the proposal at list position p as the windows and the
    // start handler do (state, then the reset), with the given limit.
    void Open(int p, std::uint32_t limit);
    int Press(int unit, int key, std::uint32_t* tallies = nullptr);
    std::vector<std::uint32_t> Tallies();

    plxtest::TTempDir m_Dir;
    std::string m_ProjectPath;
    std::string m_ProjectFile;
    TDBCon* m_DB = nullptr;
    TMsgCon* m_Queue = nullptr;
    TProposalOpt* m_Store = nullptr;
    TVoteCtrlArrange* m_Map = nullptr;
};
