#pragma once
// Date-times as the program computes them: a day number (days since
// 1899-12-30, the fraction the time of day) in memory, ISO text
// "YYYY-MM-DD HH:MM:SS" in the database.
#include <string>

using TDateTime = double;

namespace plxdt {
// The time of a unit that has not signed in.
constexpr const char* kNotSignedIso = "2000-01-01 00:00:01";

TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& minute, int& second);
// "YYYY-MM-DD HH:MM:SS"
std::string ToIso(TDateTime dt);
// Accepts "YYYY-MM-DD", "YYYY-MM-DD HH:MM" and "YYYY-MM-DD HH:MM:SS" (also with
// 'T' or '/' separators); false when the text is not such a date.
bool FromIso(const std::string& text, TDateTime& out);
TDateTime Now();
TDateTime Date();                  // today at midnight
TDateTime NotSigned();             // 2000-01-01 00:00:01
std::string FormatDate(TDateTime dt);   // "YYYY-MM-DD"
std::string FormatTime(TDateTime dt);   // "HH:MM:SS"
// A date as the date fields show it and the date columns keep it:
// "YYYY-MM-DD", followed by " HH:MM:SS" only when dt has a time of day.
std::string DateText(TDateTime dt);
// A stored date text as lists and reports show it: a date followed by a
// midnight time (as older files keep dates) shows as the date alone; any
// other text shows as it stands.
std::string ShownDate(const std::string& stored);
}
