#pragma once
// One item of projection material: a row of table C03, one field per column
// in column order, and the row's own identity (Key). The content is an
// in-memory byte stream: a picture in its own file format (BMP or JPEG) for
// kind 1, a rich text document as RTF for kind 0. Every holder keeps its own
// copy; the content bytes of the copies are one read-only buffer
// (TSharedValue), so that a megabyte of material held by the store, the
// editor and the quick panel is in memory once. New content is put in whole,
// never changed in place.
#include "TSharedValueU.h"

#include <string>
#include <vector>

class TOneProjectFile {
public:
    static constexpr int kRichText = 0;
    static constexpr int kPicture = 1;
    static constexpr int kWhite = 0xFFFFFF;   // colours are 0x00BBGGRR

    TOneProjectFile() = default;
    TOneProjectFile(int id, std::string title, std::string content, int color, int kind, int play);

    // A copy of source (its content shared); 1, or -1 when the copy failed.
    int CopyFrom(const TOneProjectFile& source);

    // The row's own identity in C03 (its rowid), 0 for an item not stored
    // yet. The number C001 is the item's place in the order and changes with
    // a move or a removal above it; the key does not, so it is what the
    // windows know an item by.
    long long Key = 0;
    int C001 = 0;            // item number 1..n, also the display order
    std::string C002;        // title
    TSharedValue<std::string> C003;   // content bytes
    int C004 = 0;            // background colour
    int C005 = kRichText;    // kind: 1 picture, 0 rich text
    int C006 = 0;            // play flag, 1 or 0
};

using TProjectFileVector = std::vector<TOneProjectFile>;
