/*
 * Copies sign-in tasks and their seat or delegate lists between holders. For a task, Assign
 * overwrites the columns and leaves the events alone, while AssignWithDetails builds on it and
 * moves the events as well. The two list classes append to what they already hold. Failures come
 * back as -1, with no rollback of what was copied before.
 */
#include "TOneSignU.h"

#include <exception>

TOneSign::TOneSign(std::string f001, std::string f002, int f003, std::string f004, int f005, int f006, int f007,
                   int f008, std::string f009, int f010, std::string f011, int f012, std::string f013, int f014,
                   std::string f015, int f016, std::string f017, int f018, int f019, int f020, std::string f021,
                   int f022, int f023, int f024)
    : F001(std::move(f001)), F002(std::move(f002)), F003(f003), F004(std::move(f004)), F005(f005), F006(f006),
      F007(f007), F008(f008), F009(std::move(f009)), F010(f010), F011(std::move(f011)), F012(f012),
      F013(std::move(f013)), F014(f014), F015(std::move(f015)), F016(f016), F017(std::move(f017)), F018(f018),
      F019(f019), F020(f020), F021(std::move(f021)), F022(f022), F023(f023), F024(f024)
{
}

int TOneSign::Assign(const TOneSign& source)
{
    try {
        if (&source == this)
            return 1;
        // A string copy can throw midway, which leaves the earlier columns new and the later ones
        // old.
        F001 = source.F001;
        F002 = source.F002;
        F003 = source.F003;
        F004 = source.F004;
        F005 = source.F005;
        F006 = source.F006;
        F007 = source.F007;
        F008 = source.F008;
        F009 = source.F009;
        F010 = source.F010;
        F011 = source.F011;
        F012 = source.F012;
        F013 = source.F013;
        F014 = source.F014;
        F015 = source.F015;
        F016 = source.F016;
        F017 = source.F017;
        F018 = source.F018;
        F019 = source.F019;
        F020 = source.F020;
        F021 = source.F021;
        F022 = source.F022;
        F023 = source.F023;
        F024 = source.F024;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TOneSign::AssignWithDetails(TOneSign& source)
{
    try {
        // Without this check a task given itself would lose its events in the clear below.
        if (&source == this)
            return 1;
        // Columns are copied before the events move, so a failure here leaves the events with the
        // source.
        if (Assign(source) < 0)
            return -1;
        Details = std::move(source.Details);
        // A moved-from vector has no guaranteed content; clearing it makes sure that no event
        // stays in both lists.
        source.Details.clear();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TOneSign::ClearDetails()
{
    Details.clear();
    return 1;
}

int TOneSignBySeat::Assign(const TOneSignBySeat& source)
{
    try {
        // Appending to the list being walked would invalidate the loop's iterators, so
        // self-assignment must end here.
        if (&source == this)
            return 1;
        TaskId = source.TaskId;
        // Existing seats stay: 2 held and 3 in the source make 5, so a caller wanting a plain copy
        // starts with an empty list.
        for (const TOneSeatTime& s : source.Seats) {
            TOneSeatTime copy;
            // A seat that fails to copy is never appended, but the new task id and the seats
            // before it remain.
            if (copy.Assign(&s) < 0)
                return -1;
            Seats.push_back(std::move(copy));
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TOneSignByMem::Assign(const TOneSignByMem& source)
{
    try {
        if (&source == this)
            return 1;
        TaskId = source.TaskId;
        // Delegates are appended as the seats are above, so a second call with the same source
        // lists each of them twice.
        for (const TOneMemTime& m : source.Members) {
            TOneMemTime copy;
            if (copy.Assign(&m) < 0)
                return -1;
            Members.push_back(std::move(copy));
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
