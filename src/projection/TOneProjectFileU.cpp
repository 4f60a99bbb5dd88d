/*
 * Builds an item without its Key and copies whole items, Key included.
 */
#include "TOneProjectFileU.h"

#include <exception>
#include <utility>

TOneProjectFile::TOneProjectFile(int id, std::string title, std::string content, int color, int kind, int play)
    : C001(id), C002(std::move(title)), C003(std::move(content)), C004(color), C005(kind), C006(play)
{
}

int TOneProjectFile::CopyFrom(const TOneProjectFile& source)
{
    try {
        if (&source == this)
            return 1;
        // Copied aside first, so a throw while copying leaves this item unchanged.
        TOneProjectFile copy(source);
        *this = std::move(copy);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}
