/*
 * Finds the holder of a card number with one query run inside TPendingStore::ReadLocked, where the
 * first row is also copied out of the shared statement.
 */
#include "TRFReaderOptU.h"

#include "TMemberVectorOptU.h"
#include "TOneMemberU.h"
#include "TPendingStoreU.h"
#include "TSqlQueryU.h"

int TRFReaderOpt::FindMemberByCard(const std::string& card, TOneMember& holder)
{
    try {
        const std::string number = TPendingStore::Trim(card);
        if (number.empty())
            return 0;
        // Stays -1 until the query has answered, which tells a failure from 0 rows; holder is
        // written only after a match.
        int count = -1;
        TOneMember first;
        const bool ok = TPendingStore::ReadLocked([&] {
            TSqlQuery& q = TPendingStore::Statement("select * from D04 where D018 = :D018 order by D001");
            q.ParamByName("D018").SetString(number);
            q.Open();
            count = q.RecordCount();
            if (count > 0) {
                q.First();
                first = TMemberVectorOpt::TMemberColumns(q).Read(q);
            }
        });
        if (!ok || count < 0)
            return -1;
        if (count > 0)
            holder = std::move(first);
        return count;
    } catch (...) {
        return -1;
    }
}
