/*
 * Builds, copies and orders delegate records, with copy failures turned into result codes and the
 * number order left to plxorder.
 */
#include "TOneMemberU.h"

#include "TNaturalOrderU.h"

#include <utility>

// The photo comes by pointer, so its bytes are copied while the other columns are moved; null
// leaves D017 empty.
TOneMember::TOneMember(std::string d001, std::string d002, std::string d003, std::string d004, std::string d005,
                       std::string d006, std::string d007, std::string d008, std::string d009, std::string d010,
                       std::string d011, std::string d012, std::string d013, std::string d014, std::string d015,
                       std::string d016, const std::string* photo, std::string d018, std::string d019,
                       std::string d020)
    : D001(std::move(d001)), D002(std::move(d002)), D003(std::move(d003)), D004(std::move(d004)),
      D005(std::move(d005)), D006(std::move(d006)), D007(std::move(d007)), D008(std::move(d008)),
      D009(std::move(d009)), D010(std::move(d010)), D011(std::move(d011)), D012(std::move(d012)),
      D013(std::move(d013)), D014(std::move(d014)), D015(std::move(d015)), D016(std::move(d016)),
      D017(photo ? *photo : std::string()), D018(std::move(d018)), D019(std::move(d019)), D020(std::move(d020))
{
}

int TOneMember::CopyFrom(const TOneMember* source)
{
    if (!source)
        return 0;
    if (source == this)
        return 1;
    // Copying the strings can throw when memory runs out; the caller gets -1 instead of an
    // exception. The columns are assigned one after another, so after -1 this record may hold some
    // new and some old ones.
    try {
        *this = *source;
        return 1;
    } catch (...) {
        return -1;
    }
}

bool TOneMember::NumberLess(const TOneMember& a, const TOneMember& b)
{
    return plxorder::NaturalLess(a.D001, b.D001);
}
