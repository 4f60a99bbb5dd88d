#pragma once
// The delegate store: table D04 in memory (Items) with the pending lists of
// the delegate editor (AddList, EditList, DelList) and of the card-issuing
// window (CardList). One instance, g_MemberVectorOpt.
//
// Items: all delegates by D001, or the last filter's subset; AddList new
// delegates (all twenty fields), DelList delegates to remove (D001),
// EditList edited delegates (all but D018).
//
// Requests (worker replies are the code + 1 on success, + 2 otherwise):
// Every write first checks, inside the database lock, whether the delegate's
// number is in D04: a new delegate whose number exists is refused (a failure,
// never a silent success), a change or removal of a number that is gone is
// skipped, and a check that fails stops that delegate's write.
//
//   0x8140 LoadAll, 0x8143 Insert, 0x8146 Update, 0x8149 Remove,
//   0x815B SaveCardList, 0x8199 LoadQuery (a TMemberFilter).
#include "TMemberFilterU.h"
#include "TOneMemberU.h"
#include "TStoreListsU.h"

#include <string>
#include <vector>

class TSqlQuery;

// What became of one card pair of a SaveCardList.
enum TCardOutcome {
    coWritten = 1,      // the delegate now holds the card (or no card, when cleared)
    coUnchanged = 0,    // the delegate already held exactly this card
    coFailed = -1,      // a statement failed; nothing written for the pair
    coNoNumber = -2,    // the delegate number was blank
    coNoDelegate = -3,  // no delegate has that number
    coCardTaken = -4,   // another delegate holds the card; refused
};

struct TCardResult {
    std::string D001;
    std::string D018;
    int Outcome = coFailed;
};

class TMemberVectorOpt : public TStoreLists<TOneMember> {
public:
    TRecordList<TOneMember> CardList;   // card pairs: D001 and D018
    TRecordList<TCardResult> CardResults;   // outcome of every pair of the last SaveCardList

    int LockCardList() { return CardList.Lock(); }
    int UnlockCardList() { return CardList.Unlock(); }
    int LockCardResults() { return CardResults.Lock(); }
    int UnlockCardResults() { return CardResults.Unlock(); }

    // Every delegate ordered by D001 (as text) into Items; texts trimmed,
    // photos not read. 1, or -1 (Items unchanged).
    int LoadAll();
    // The delegates whose filter column contains the text (every delegate
    // for the all kind) into Items, in table order. 1, or -1.
    int LoadQuery(const TMemberFilter& filter);
    // The same selection into out, Items unchanged. 1, or -1 (out empty).
    int SelectQuery(const TMemberFilter& filter, TMemberVector& out);
    // Drain AddList: one D04 row per delegate whose number no delegate has
    // yet. 1, or -1 when any delegate could not be written (the others are);
    // the numbers refused because they exist go to taken.
    int Insert(std::vector<std::string>* taken = nullptr);
    // Drain EditList: D002..D017, D019, D020 of the rows with the delegate's
    // number (D001 and D018 are kept); a number no longer in D04 is skipped
    // and goes to gone. 1, or -1 (also when a delegate was gone).
    int Update(std::vector<std::string>* gone = nullptr);
    // Drain DelList: the delegate's D04 rows and its group links (K11); a
    // number no longer in D04 is skipped. Puts 0x82F4 (count), 0x82F5 per
    // delegate and 0x82F6 at the end, also after a failure. 1, or -1.
    int Remove();
    // The photo bytes (D017) of the delegate with the trimmed number, read
    // under the database lock: 1 with bytes, 0 when there are none, -1 when
    // the database could not be read.
    int ReadPhotoBytes(const std::string& number, std::string& bytes);
    // Drain CardList. Each pair is written when its number names a delegate
    // that does not already hold that card and no other delegate holds the
    // card (an empty card clears). 1 when every pair was written; 0 when the
    // list was empty or some pair was not written; -1 when a statement
    // failed. The outcome of every pair goes to results (when given) and to
    // CardResults.
    int SaveCardList(std::vector<TCardResult>* results = nullptr);

    // Inside the caller's database lock: the number of D04 rows whose D001
    // is the trimmed number and whose D018 is the card; -1 for a blank number
    // or a failed query.
    int IsCardStored(const std::string& number, const std::string& card);
    // Inside the caller's database lock: 1 when a delegate has the trimmed
    // number, 0 when none, -1 when the query failed.
    int MemberExists(const std::string& number);

    // Positions of the delegate columns of an opened D04 query, found once.
    class TMemberColumns {
    public:
        // withPhotoName false: D020 is not read (left empty).
        explicit TMemberColumns(const TSqlQuery& q, bool withPhotoName = true);
        // The current row as a delegate: texts trimmed, photo empty.
        TOneMember Read(const TSqlQuery& q) const;
    private:
        int m_Pos[21];
    };

private:
    int LoadStatement(const std::string& sql, const std::string* pattern);
    // The statement of a filter; false for an unknown kind.
    static bool FilterStatement(const TMemberFilter& filter, std::string& sql, std::string& pattern);
    // Reads the rows of a statement (the caller holds the database lock).
    static void ReadRows(const std::string& sql, const std::string* pattern, TMemberVector& rows);
};
