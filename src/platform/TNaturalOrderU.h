#pragma once
// Texts in the order people count them, as the desktop's file lists sort
// names: a run of digits compares by its value, so "2" comes before "10" and
// "D002" before "D10"; everything else compares byte by byte.
#include <string>

namespace plxorder {
// True when a comes before b. A run with leading zeros comes after the same
// value without them ("1" before "01"), so that no two different texts are
// equal.
bool NaturalLess(const std::string& a, const std::string& b);
}
