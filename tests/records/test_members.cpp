// The delegate store on a real project file: loads, writes, removal with
// group links and progress codes, card numbers and the delegate filter.
#include "RecordsFixture.h"
#include "TRecordsCodesU.h"

namespace {
using MemberStore = RecordsFixture;

// Lists the delegate numbers in the order of Items. The copy is empty when the list's lock was not
// had, so an empty result does not by itself mean an empty store.
std::vector<std::string> Numbers(TMemberVectorOpt& s)
{
    std::vector<std::string> out;
    for (const auto& m : Copied(s.Items))
        out.push_back(m.D001);
    return out;
}

TEST_F(MemberStore, LoadTrimsTextsOrdersNumbersAsTextAndLeavesPhotosEmpty)
{
    Exec("insert into D04 (D001, D002, D011, D017, D020) values ('9', '  张三 \t', ' unit ', x'FFD8FF', ' 9.jpg ')");
    Exec("insert into D04 (D001, D002) values ('10', 'Ann')");
    ASSERT_EQ(m_Members->LoadAll(), 1);
    // The numbers are compared as text: "10" comes before "9" because the character 1 sorts before
    // 9.
    EXPECT_EQ(Numbers(*m_Members), (std::vector<std::string>{"10", "9"}));
    // Items is indexed directly here and not copied, so the lock must be held for as long as m is
    // used. The checks below are EXPECT, which carries on after a failure, so UnlockItems is
    // reached in any case.
    ASSERT_EQ(m_Members->LockItems(), 0);
    const TOneMember& m = m_Members->Items[1];
    EXPECT_EQ(m.D002, "张三");
    EXPECT_EQ(m.D011, "unit");
    EXPECT_EQ(m.D020, "9.jpg");
    // D017 holds three bytes in the table, but the load leaves it empty. The bytes are fetched for
    // a single delegate with ReadPhotoBytes.
    EXPECT_TRUE(m.D017.empty());
    m_Members->UnlockItems();
}

TEST_F(MemberStore, InsertKeepsAwkwardTextExactlyAndRejectsOnlyWhatDoesNotFit)
{
    TOneMember quote = Member("1", "O'Brien");
    quote.D013 = "Rue de l'Église 5; DROP TABLE D04; --";
    // The length has to be given, because the text starts with a zero byte and would otherwise end
    // up empty. Two control bytes and five letters make 7, the length found in the table below.
    quote.D017 = std::string("\x00\x01photo", 7);
    // The limit counts characters and not bytes: these 20 take three bytes each in UTF-8 and still
    // fit, while the 21 plain letters of the next delegate do not.
    TOneMember chinese = Member("2", std::string("张三李四王五赵六孙七周八吴九郑十冯陈褚卫"));   // 20 characters
    TOneMember tooLong = Member("3", std::string(21, 'n'));
    TOneMember after = Member("4", "after");
    for (const auto& m : {quote, chinese, tooLong, after})
        ASSERT_TRUE(m_Members->AddList.Append(m));
    EXPECT_EQ(m_Members->Insert(), -1);   // one delegate did not fit
    // Delegate 4 came after the refused one and is stored, so a failure neither stops the batch
    // nor undoes the rows before it.
    auto rows = Rows("select D001, D002, D013, length(D017) as n from D04 order by D001");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["D002"], "O'Brien");
    EXPECT_EQ(rows[0]["D013"], "Rue de l'Église 5; DROP TABLE D04; --");
    EXPECT_EQ(rows[0]["n"], "7");
    EXPECT_EQ(rows[1]["D002"], chinese.D002);
    EXPECT_EQ(rows[2]["D001"], "4");
}

TEST_F(MemberStore, UpdateWritesEverythingButNumberAndCard)
{
    m_Members->AddList.Append(Member("1", "old", "CARD-1"));
    ASSERT_EQ(m_Members->Insert(), 1);
    // The card differs from the stored one on purpose. Update leaves D018 alone, so CARD-1 must
    // still be there; a card is changed through SaveCardList, which checks for another holder.
    TOneMember edited = Member("1", "new", "CARD-X");
    edited.D012 = "主席";
    m_Members->EditList.Append(edited);
    m_Members->EditList.Append(Member("missing", "nobody"));
    // A delegate deleted meanwhile (another operator, the import) is not
    // written, and the change is no success: the window says so.
    std::vector<std::string> gone;
    EXPECT_EQ(m_Members->Update(&gone), -1);
    EXPECT_EQ(gone, std::vector<std::string>{"missing"});
    auto rows = Rows("select * from D04");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["D002"], "new");
    EXPECT_EQ(rows[0]["D012"], "主席");
    EXPECT_EQ(rows[0]["D018"], "CARD-1");
    // gone still holds "missing" from the call above. Finding it empty afterwards shows that
    // Update clears the caller's list first, and that the unknown delegate is not tried again.
    m_Members->EditList.Append(edited);
    EXPECT_EQ(m_Members->Update(&gone), 1);
    EXPECT_TRUE(gone.empty());
}

TEST_F(MemberStore, RemoveDeletesGroupLinksKeepsOtherTablesAndReportsProgress)
{
    for (const char* n : {"1", "2"})
        m_Members->AddList.Append(Member(n));
    ASSERT_EQ(m_Members->Insert(), 1);
    // Delegate 1 has links in two groups and delegate 2 in one, so of three links exactly one may
    // remain.
    Exec("insert into K11 (K001, K002) values ('g1', '1'), ('g1', '2'), ('g2', '1')");
    Exec("insert into P15 (P001, P002) values ('1', '1')");
    TakeQueued();
    m_Members->DelList.Append(Member("1"));
    EXPECT_EQ(m_Members->Remove(), 1);
    EXPECT_EQ(Count("D04"), 1);
    EXPECT_EQ(Rows("select K002 from K11").size(), 1u);
    EXPECT_EQ(Count("P15"), 1);
    auto q = TakeQueued();
    // One delegate gives three messages: Begin with the count 1, one Step, and End.
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].code, plxrec::kMemberRemoveBegin);
    EXPECT_EQ(q[0].data, 1u);
    EXPECT_EQ(q[1].code, plxrec::kMemberRemoveStep);
    EXPECT_EQ(q[2].code, plxrec::kMemberRemoveEnd);
}

TEST_F(MemberStore, RemoveOfNothingStillOpensAndClosesTheProgress)
{
    // Begin is queued even for an empty list, with the count 0, so whoever opens a progress
    // display on Begin gets the matching End as well.
    EXPECT_EQ(m_Members->Remove(), 1);
    auto q = TakeQueued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].code, plxrec::kMemberRemoveBegin);
    EXPECT_EQ(q[0].data, 0u);
    EXPECT_EQ(q[1].code, plxrec::kMemberRemoveEnd);
}

TEST_F(MemberStore, FailedRemoveStillClosesTheProgress)
{
    m_Members->AddList.Append(Member("1"));
    ASSERT_EQ(m_Members->Insert(), 1);
    TakeQueued();
    m_Members->DelList.Append(Member("1"));
    // The table is dropped only after the insert, so that the removal alone meets the missing
    // table when it deletes the delegate's links.
    Exec("drop table K11");
    EXPECT_EQ(m_Members->Remove(), -1);
    auto q = TakeQueued();
    ASSERT_FALSE(q.empty());
    // Only the last message is checked. How many steps come before the failure is left open, but
    // End must be sent even when the result is -1.
    EXPECT_EQ(q.back().code, plxrec::kMemberRemoveEnd);
}

// One call of SaveCardList: the pairs in the order they are applied, the expected return value,
// one outcome for each pair, and the cards to look up afterwards.
struct CardCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Pairs;   // number, card
    // The result is 1 when every pair was written, and 0 when the list was empty or a pair was not
    // written for an ordinary reason. It is -1 when a pair failed, even if others were written, as
    // in TooLongCard.
    int Result;
    std::vector<int> Outcomes;
    std::map<std::string, std::string> CardsAfter;             // number -> D018
};

// GoogleTest calls this to show the parameter of a failed case. It finds the function through the
// type's namespace, so it has to stay beside CardCase.
void PrintTo(const CardCase& c, std::ostream* os)
{
    *os << c.Name;
}

class CardList : public RecordsFixture, public ::testing::WithParamInterface<CardCase> {};

// Delegates 1 (card A), 2 (card B) and 3 (no card) before every case.
TEST_P(CardList, EveryPairHasItsOutcomeAndNoCardHasTwoHolders)
{
    const CardCase& c = GetParam();
    m_Members->AddList.Append(Member("1", "one", "A"));
    m_Members->AddList.Append(Member("2", "two", "B"));
    m_Members->AddList.Append(Member("3", "three"));
    ASSERT_EQ(m_Members->Insert(), 1);
    for (const auto& [n, card] : c.Pairs) {
        TOneMember pair;
        pair.D001 = n;
        pair.D018 = card;
        m_Members->CardList.Append(pair);
    }
    std::vector<TCardResult> results;
    EXPECT_EQ(m_Members->SaveCardList(&results), c.Result);
    std::vector<int> outcomes;
    for (const auto& r : results)
        outcomes.push_back(r.Outcome);
    EXPECT_EQ(outcomes, c.Outcomes);
    // The store keeps the outcomes in CardResults too, so they can be read by code that did not
    // make the call.
    std::vector<TCardResult> kept;
    EXPECT_TRUE(m_Members->CardResults.CopyAll(kept));
    EXPECT_EQ(kept.size(), results.size());
    for (const auto& [n, card] : c.CardsAfter)
        EXPECT_EQ(Rows("select D018 from D04 where D001 = :n", {{"n", n}}).at(0)["D018"], card) << n;
    // Counts the cards held by more than one delegate, whatever the case did. Empty cards are left
    // out, since any number of delegates may have none.
    EXPECT_EQ(std::stoi(Rows("select count(*) as n from (select D018 from D04 where D018 <> '' "
                             "group by D018 having count(*) > 1)")[0]["n"]), 0);
}

// The order of the pairs matters. ReplaceByClearingHolderFirst takes card A from delegate 1 before
// giving it to 3; the other way round, 3 would ask for a card still held, as in CardOfAnother.
// Each Name becomes part of a test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CardList,
    ::testing::Values(
        CardCase{"NewCard", {{"3", "C"}}, 1, {coWritten}, {{"3", "C"}}},
        CardCase{"SameCardAgain", {{"1", "A"}}, 0, {coUnchanged}, {{"1", "A"}}},
        CardCase{"EmptyList", {}, 0, {}, {}},
        CardCase{"BlankNumber", {{"  ", "C"}}, 0, {coNoNumber}, {{"3", ""}}},
        CardCase{"UnknownDelegate", {{"99", "C"}}, 0, {coNoDelegate}, {}},
        CardCase{"CardOfAnother", {{"3", "A"}}, 0, {coCardTaken}, {{"1", "A"}, {"3", ""}}},
        CardCase{"ReplaceByClearingHolderFirst", {{"1", ""}, {"3", "A"}}, 1, {coWritten, coWritten},
                 {{"1", ""}, {"3", "A"}}},
        CardCase{"NewThenStored", {{"3", "C"}, {"1", "A"}}, 0, {coWritten, coUnchanged}, {{"3", "C"}}},
        CardCase{"StoredThenNew", {{"1", "A"}, {"3", "C"}}, 0, {coUnchanged, coWritten}, {{"3", "C"}}},
        CardCase{"TooLongCard", {{"3", std::string(21, '7')}, {"2", "D"}}, -1, {coFailed, coWritten},
                 {{"3", ""}, {"2", "D"}}},
        CardCase{"TrimmedNumberAndCard", {{" 3 ", " C "}}, 1, {coWritten}, {{"3", "C"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// One filter with the delegates it must find. For mfkAll the text has no effect.
struct FilterCase {
    const char* Name;
    TMemberFilterKind Kind;
    std::string Text;
    std::vector<std::string> Expected;   // numbers, in table order
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MemberFilter : public RecordsFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(MemberFilter, TypedTextMatchesLiterally)
{
    // The names come in near pairs. If the percent sign or the underscore worked as a wildcard,
    // "%" would find everybody instead of 1 alone, and "_" would find more than "a_b".
    const std::vector<std::pair<std::string, std::string>> people = {
        {"1", "100% Smith"}, {"2", "100 Smith"}, {"3", "a_b"},     {"4", "axb"},
        {"5", "O'Neil"},     {"6", "[x]"},       {"7", "x"},       {"8", "back\\slash"},
        {"9", "王小明"},      {"10", "SMITHERS"},
    };
    for (const auto& [n, name] : people) {
        TOneMember m = Member(n, name);
        // Only delegate 9 has this position, and the searched word is not in the name, so the
        // OtherColumn case fails if the wrong column is searched.
        m.D012 = n == "9" ? "代表团团长" : "member";
        m_Members->AddList.Append(m);
    }
    ASSERT_EQ(m_Members->Insert(), 1);
    const FilterCase& c = GetParam();
    EXPECT_EQ(m_Members->LoadQuery(TMemberFilter{c.Kind, c.Text}), 1);
    // LoadQuery gives table order and does not sort as text: in the All case 10 comes last, where
    // LoadAll would put it right after 1.
    EXPECT_EQ(Numbers(*m_Members), c.Expected);
    // The filter's subset stays until the next full load.
    ASSERT_EQ(m_Members->LoadAll(), 1);
    EXPECT_EQ(m_Members->Items.Count(), people.size());
    EXPECT_EQ(Count("D04"), int(people.size()));
}

// In QuoteInjection the whole text is looked for inside the names and found in none. Taken as part
// of the SQL, its condition would be true for every delegate.
INSTANTIATE_TEST_SUITE_P(
    Texts, MemberFilter,
    ::testing::Values(
        FilterCase{"Percent", mfkName, "%", {"1"}},
        FilterCase{"Underscore", mfkName, "_", {"3"}},
        FilterCase{"Quote", mfkName, "'", {"5"}},
        FilterCase{"QuoteInjection", mfkName, "' or '1'='1", {}},
        FilterCase{"Bracket", mfkName, "[x", {"6"}},
        FilterCase{"Backslash", mfkName, "\\", {"8"}},
        FilterCase{"CaseInsensitive", mfkName, "smith", {"1", "2", "10"}},
        FilterCase{"Chinese", mfkName, "小明", {"9"}},
        FilterCase{"OtherColumn", mfkPosition, "团长", {"9"}},
        FilterCase{"NoMatch", mfkName, "nobody", {}},
        FilterCase{"All", mfkAll, "ignored", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MemberStore, UnknownFilterKindFailsAndKeepsItems)
{
    m_Members->AddList.Append(Member("1"));
    ASSERT_EQ(m_Members->Insert(), 1);
    // Items has to hold something before the failing query, so that the count of 1 afterwards
    // shows it was not emptied.
    ASSERT_EQ(m_Members->LoadAll(), 1);
    // mfkCount is a value of the type that names no column (a number outside
    // the enumeration's range would itself be undefined behaviour).
    EXPECT_EQ(m_Members->LoadQuery(TMemberFilter{mfkCount, "x"}), -1);
    EXPECT_EQ(m_Members->Items.Count(), 1u);
}

TEST_F(MemberStore, ThousandsOfDelegatesRoundTrip)
{
    constexpr int kCount = 3000;
    TMemberVector batch;
    // Starting at 100000 gives every number six digits, so text order equals numeric order. The
    // batch runs from 100000 to 102999, and the last delegate carries i = 2999 in the name.
    for (int i = 0; i < kCount; ++i)
        batch.push_back(Member(std::to_string(100000 + i), "代表" + std::to_string(i)));
    ASSERT_TRUE(m_Members->AddList.AppendAll(batch));
    EXPECT_EQ(m_Members->Insert(), 1);
    EXPECT_EQ(m_Members->LoadAll(), 1);
    TMemberVector copy;
    ASSERT_TRUE(m_Members->Items.CopyAll(copy));
    ASSERT_EQ(copy.size(), size_t(kCount));
    EXPECT_EQ(copy.front().D001, "100000");
    EXPECT_EQ(copy.back().D002, "代表2999");
}

TEST_F(MemberStore, CopyFromIsDeepAndIgnoresNull)
{
    TOneMember withPhoto = Member("1");
    withPhoto.D017 = "bytes";
    TOneMember target = withPhoto;
    // A null source returns 0 and leaves the target as it was, photo included.
    EXPECT_EQ(target.CopyFrom(nullptr), 0);
    EXPECT_EQ(target.D017, "bytes");
    TOneMember noPhoto = Member("2");
    EXPECT_EQ(target.CopyFrom(&noPhoto), 1);
    EXPECT_EQ(target.D001, "2");
    // A copy replaces every field it is checked for here and does not merge: the empty photo of
    // the source removes the bytes the target had.
    EXPECT_TRUE(target.D017.empty());
}
}

// The number is checked inside the database before every write: a new
// delegate whose number exists is refused (never added twice nor written
// over), a change or removal of a delegate that is gone writes nothing.
TEST_F(MemberStore, EveryWriteChecksTheNumberFirst)
{
    m_Members->AddList.Append(Member("1", "first", "CARD-1"));
    ASSERT_EQ(m_Members->Insert(), 1);

    // The blanks are trimmed before the check, so " 1 " meets the stored 1 and is reported as "1".
    // The first 2 is written, and the second then finds that row, which makes the taken numbers 1
    // and 2.
    m_Members->AddList.Append(Member(" 1 ", "again"));
    m_Members->AddList.Append(Member("2", "new"));
    m_Members->AddList.Append(Member("2", "twice in one batch"));
    std::vector<std::string> taken;
    EXPECT_EQ(m_Members->Insert(&taken), -1);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2"}));
    auto rows = Rows("select D001, D002, D018 from D04 order by D001");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["D002"], "first");
    EXPECT_EQ(rows[0]["D018"], "CARD-1");
    EXPECT_EQ(rows[1]["D002"], "new");

    // A change to a delegate that is gone is not written and is no success.
    m_Members->EditList.Append(Member("gone", "changed"));
    EXPECT_EQ(m_Members->Update(), -1);
    // Empties the queue, so that the count below covers the removal alone.
    TakeQueued();
    m_Members->DelList.Append(Member("gone"));
    m_Members->DelList.Append(Member("2"));
    // Removing a delegate that is already gone is no failure, unlike changing one, which gave -1
    // above.
    EXPECT_EQ(m_Members->Remove(), 1);
    EXPECT_EQ(Count("D04"), 1);
    // The progress counts every delegate, removed or not.
    auto q = TakeQueued();
    // Begin with the count 2, a Step for "gone", a Step for 2, and End make four messages.
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].data, 2u);
}

TEST_F(MemberStore, StoredPhotoBytesAreReadByNumber)
{
    TOneMember m = Member("1");
    m.D017 = std::string("BM\x00\x01bytes", 9);
    m_Members->AddList.Append(m);
    m_Members->AddList.Append(Member("2"));
    ASSERT_EQ(m_Members->Insert(), 1);
    std::string bytes;
    EXPECT_EQ(m_Members->ReadPhotoBytes(" 1 ", bytes), 1);
    EXPECT_EQ(bytes, m.D017);
    // bytes still holds the photo of delegate 1 here, so the call has to clear it. The result 0
    // stands for a delegate without a photo as well as for an unknown number, so a caller cannot
    // tell the two apart by it.
    EXPECT_EQ(m_Members->ReadPhotoBytes("2", bytes), 0);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(m_Members->ReadPhotoBytes("nobody", bytes), 0);
}
