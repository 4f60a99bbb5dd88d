#pragma once
// Sign times as the sign-in tables keep them (G003 of G07, R004 of R17, S004
// of S18): ISO text "YYYY-MM-DD HH:MM:SS" in the file, compared as text.
//
// The not-signed time is 2000-01-01 00:00:01. Older callers also know it as
// its day number 36526.0000115741; both forms denote the same time, but only
// the ISO text is ever written, so that a row reset to not signed compares
// equal to NotSignedTime in every statement and a signed row compares unequal.
// (A day number written into a datetime column would be stored as a number
// and never equal the text.)
#include <map>
#include <string>

class TSignTimes {
public:
    static constexpr const char* NotSignedTime = "2000-01-01 00:00:01";
    static constexpr double NotSignedSerial = 36526.0000115741;

    // True when the text denotes the not-signed time, as ISO text or as a
    // day number (to the second).
    static bool IsNotSigned(const std::string& text);
    // The form a time text is written in: ISO text for a date or a day
    // number; the not-signed time for a text that is neither (a time no test
    // would recognise is never stored).
    static std::string Stored(const std::string& text);
    // The current local date and time as written for a sign event.
    static std::string Now();
};

// What a sign-in table holds for the members of one task (seats of G07,
// delegates of R17) before a save of the task's list rewrites its rows: per
// member key, the sign time and the detail that goes with it (the delegate
// who signed, the door). A member listed twice keeps its signed row. A save
// writes each member that stays in the list back with what it held, so that
// rewriting the list never signs anybody out.
class TStoredSigns {
public:
    struct TRow {
        std::string Time;
        std::string Detail;
    };
    void Add(const std::string& key, std::string time, std::string detail);
    // The row of a key, or nullptr for a member new to the task.
    const TRow* Find(const std::string& key) const;

private:
    std::map<std::string, TRow> m_Rows;
};
