#pragma once
// The project file of ProjectFileFixture with the program's seat store
// pointing at it for each test.
#include "ProjectFileFixture.h"
#include "TOneSeatU.h"
#include "TSeatOptU.h"

#include <string>

class SeatsFixture : public ProjectFileFixture {
public:
    void SetUp() override;
    void TearDown() override;

    // A file that is not a database: every statement on it fails.
    std::string GarbageFile();

    // A seat with the given ID at (left, top), numbered as the editor does.
    static TOneSeat Seat(const std::string& id, int left = 0, int top = 0, int kind = 1);
    // A small BMP file image of w x h pixels in one colour (0x00RRGGBB).
    static std::string Bmp(int w, int h, unsigned rgb);
    // Writes a picture of one colour (0x00RRGGBB) as a JPEG file.
    static bool WriteJpeg(const std::string& path, int w, int h, unsigned rgb);
    // Every field (pictures included) equal.
    static ::testing::AssertionResult SameSeat(const TOneSeat& a, const TOneSeat& b);

    TSeatOpt* m_Seats = nullptr;
};
