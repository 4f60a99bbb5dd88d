#pragma once
// One proposal: a row of table E05, one field per column in column order,
// followed by the per-unit details of its last vote until they are saved to
// N14.
//
// Every holder keeps its own copy (the store's list, its current proposal,
// the windows). Details are values: copying a proposal with its details
// gives the copy details of its own, so no detail is ever shared or freed
// twice.
#include <cstdint>
#include <string>
#include <vector>

// One unit's vote in the running or last vote.
struct tagVoteDetail {
    std::string ProposalNo;   // E001 of the proposal, as stored
    std::string UnitNo;       // unit number in decimal, no leading zeros
    std::int32_t Key = 0;     // the key that counts (1..5 tallied; others kept as sent)
    std::string MemberId;     // D001 of the delegate seated at the unit, or empty

    bool operator==(const tagVoteDetail&) const = default;
};

using TVoteDetailVector = std::vector<tagVoteDetail>;

class TOneProposal {
public:
    // The defaults of a new proposal: idle vote, anonymous, last press
    // counts, expected total 1, pass rate 0.5 (greater than), font sizes 1,
    // a blue projection page, an empty picture and no details.
    TOneProposal() = default;

    // Copies the 69 column values; the details stay as they are. 1, or -1.
    int Assign(const TOneProposal& source);
    // Copies the columns and replaces the details by a copy of the source's. 1, or -1.
    int AssignWithDetails(const TOneProposal& source);
    // Drops every detail. 1, or -1.
    int ClearDetails();

    // The caption of key 1..5 (E033, E035, E037, E039, E041); empty for any other key.
    const std::string& KeyCaption(int key) const;

    std::string E001;            // proposal number
    std::string E002;            // name
    int E003 = 1;                // state: 1 idle, 2 running, 3 ended
    std::string E004;            // agenda item (I001) whose seat assignment names the delegates
    int E005 = 0;                // type: 0 vote, 1 election, 2 rating
    int E006 = 0;                // 1 named, otherwise anonymous
    int E007 = 0;                // 1 the first press counts, 0 the last
    int E008 = 0;                // 1 the delegates sign in first
    std::string E009;            // process display: title
    int E010 = 0;                // style: 0 text, 1 pie, 2 bar
    int E011 = 0;                // background colour (0x00BBGGRR)
    int E012 = 0;                // title colour
    int E013 = 0;                // text colour
    std::string E014;            // caption: expected
    int E015 = 0;
    std::string E016;            // caption: pressed
    int E017 = 0;
    std::string E018;            // caption: not pressed
    int E019 = 0;
    std::string E020;            // title font
    int E021 = 1;
    std::string E022;            // text font
    int E023 = 1;
    int E024 = 0;                // expected total from: 0 E025, 1 key task E026, 2 remote task E027
    int E025 = 1;                // custom expected total
    std::string E026;            // key sign-in task (F001)
    std::string E027;            // remote sign-in task (Q001)
    std::string E028;            // result display: title
    int E029 = 0;                // style
    int E030 = 0;                // background colour
    int E031 = 0;                // title colour
    int E032 = 0;                // text colour
    std::string E033;            // caption of key 1
    int E034 = 0;
    std::string E035;            // key 2
    int E036 = 0;
    std::string E037;            // key 3
    int E038 = 0;
    std::string E039;            // key 4
    int E040 = 0;
    std::string E041;            // key 5
    int E042 = 0;
    std::string E043;            // caption: did not press
    int E044 = 0;
    std::string E045;            // result title font
    int E046 = 1;
    std::string E047;            // result text font
    int E048 = 1;
    int E049 = 0;                // tallies of keys 1..5 of the last ended vote
    int E050 = 0;
    int E051 = 0;
    int E052 = 0;
    int E053 = 0;
    std::string E054;            // projection page (rich text bytes)
    int E054_2 = 0xFF0000;       // its background colour (blue)
    std::string E055;            // prompt title font
    int E056 = 0;
    std::string E057;            // prompt title text
    int E058 = 0;                // space above the prompt title
    int E059 = 0;                // space below
    int E060 = 0;                // project the page instead of the process display
    int E061 = 0;                // bold flags
    int E062 = 0;
    int E063 = 0;
    int E064 = 0;
    int E065 = 0;
    int E066 = 0;                // result shown 0 live, 1 after the end
    int E067 = 0;                // pass when the ratio is 0 greater than, 1 at least E068
    float E068 = 0.5f;           // pass rate, a fraction of the expected total

    TVoteDetailVector Details;   // the last vote's details, until saved

    // The columns of E05 in order, for the store's reads and writes.
    struct TColumn {
        const char* Name;
        enum TKind { Text, Int, Picture, Float } Kind;
        int Width;                               // char(n) width, 0 for others
        std::string TOneProposal::*TextField;
        int TOneProposal::*IntField;
    };
    static const std::vector<TColumn>& Columns();
};

using TProposalVector = std::vector<TOneProposal>;
