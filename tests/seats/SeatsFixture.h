#pragma once
// A project database on a real SQLite file in a temporary folder, made by
// the database layer itself, with the program's queue, database layer and
// seat store pointing at it for each test.
#include "TDBConU.h"
#include "TMsgConU.h"
#include "TOneSeatU.h"
#include "TSeatOptU.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class SeatsFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the project file through a connection of its own.
    void Exec(const std::string& sql);
    // Rows of a query on the project file, every column as text (blobs as bytes).
    std::vector<std::map<std::string, std::string>> Rows(const std::string& sql);
    int Count(const std::string& table);
    // Codes (with data) that were put on the request queue, oldest first.
    std::vector<tagMsgItem> TakeQueued();
    void SetProjectPath(const std::string& path) { m_ProjectPath = path; }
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

    plxtest::TTempDir m_Dir;
    std::string m_ProjectPath;
    std::string m_ProjectFile;
    TDBCon* m_DB = nullptr;
    TMsgCon* m_Queue = nullptr;
    TSeatOpt* m_Seats = nullptr;
};
