// The database and photo download over real TCP, paced by a simulated
// terminal: what it assembles equals what the server holds, the database is
// a snapshot without the operator accounts, photos come only from the photo
// folder, and a terminal that drops out or sends garbage loses nothing.
#include "DoorServerFixture.h"

#include "TDoorServerCodesU.h"

#include <QFile>
#include <QTimer>

#include <fstream>
#include <random>
#include <thread>

namespace {
class DoorDownload : public DoorServerFixture {
protected:
    std::vector<unsigned char> Photo(const std::string& name, size_t size)
    {
        std::vector<unsigned char> bytes(size);
        std::mt19937 rng{unsigned(size)};
        for (auto& b : bytes)
            b = static_cast<unsigned char>(rng());
        std::ofstream(g_PhotoPath + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   std::streamsize(size));
        return bytes;
    }
    // The downloaded database opened as a file: the rows of a query.
    std::vector<plxtest::TRow> FromDownload(const TDoorSim& sim, const std::string& sql)
    {
        const std::string file = m_Dir.File("downloaded-" + std::to_string(++m_Files) + ".plx");
        QFile f(QString::fromStdString(file));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sim.Database());
        f.close();
        return plxtest::QueryRows(file, sql);
    }
    bool Downloaded(TDoorSim& sim) { return Pump([&] { return sim.DownloadFinished(); }, 30000); }
    int m_Files = 0;
};

std::string Text(const std::vector<unsigned char>& b)
{
    return std::string(b.begin(), b.end());
}
}

TEST_F(DoorDownload, ATerminalGetsTheDatabaseSnapshotAndEveryPhotoByteForByte)
{
    Start(2, 30);
    const auto a = Photo("a.jpg", 2500);
    const auto b = Photo("b.bmp", 10);
    Photo("empty.dat", 0);
    std::filesystem::create_directory(g_PhotoPath + "sub");
    std::filesystem::create_symlink("/etc/hostname", g_PhotoPath + "outside.jpg");
    ASSERT_GT(Count("A01"), 0);

    TDoorSim& sim = Connect(2);
    sim.RequestDownload();
    ASSERT_TRUE(Downloaded(sim));
    EXPECT_TRUE(sim.Problems().empty()) << sim.Problems().front();
    EXPECT_EQ(sim.DatabaseName(), std::filesystem::path(m_ProjectFile).filename().string());
    // A whole database, with the delegates and doors, without the accounts.
    EXPECT_EQ(FromDownload(sim, "pragma integrity_check").at(0).at("integrity_check"), "ok");
    EXPECT_EQ(FromDownload(sim, "select count(*) as n from D04").at(0).at("n"), "30");
    EXPECT_EQ(FromDownload(sim, "select count(*) as n from H08").at(0).at("n"), "2");
    EXPECT_EQ(FromDownload(sim, "select count(*) as n from A01").at(0).at("n"), "0");
    EXPECT_GT(Count("A01"), 0);   // the project file keeps them

    // Files only, by plain name: no sub-folder, nothing outside the folder.
    ASSERT_EQ(sim.Photos().size(), 3u);
    EXPECT_EQ(sim.Photos().at("a.jpg").toStdString(), Text(a));
    EXPECT_EQ(sim.Photos().at("b.bmp").toStdString(), Text(b));
    EXPECT_TRUE(sim.Photos().at("empty.dat").isEmpty());
    for (const auto& t : sim.Tokens())
        if (t.Name == "ACK_PHOTO_NUM")
            EXPECT_EQ(t.Number, 3u);
    EXPECT_EQ(sim.CountOf("ACK_PACK_PIC"), 3 + 1);   // a.jpg in three pieces, b.bmp in one
    EXPECT_EQ(sim.CountOf("ACK_ALLPHOTO_FIN"), 1);
    EXPECT_EQ(m_Opt->Doors().at(1).Downloads, 0u);

    // The next request downloads all again.
    sim.RequestDownload();
    ASSERT_TRUE(Downloaded(sim));
    EXPECT_TRUE(sim.Problems().empty());
    EXPECT_EQ(sim.CountOf("ACK_ALLPHOTO_FIN"), 2);
}

TEST_F(DoorDownload, AFileIsCutIntoFullLengthPacketsAndOneTooLargeForTheNumberingIsRefused)
{
    Start(1, 1);
    std::vector<unsigned char> file(2500);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<unsigned char>(i * 7 + 1);
    std::vector<std::unique_ptr<tagDoorSendCell>> cells;
    ASSERT_TRUE(m_Opt->Packets(file, false, cells));
    ASSERT_EQ(cells.size(), 3u);
    const int lengths[] = {1024, 1024, 452};
    for (int i = 0; i < 3; ++i) {
        const auto& c = cells[size_t(i)]->Bytes;
        ASSERT_EQ(c.size(), 1041u);
        EXPECT_EQ(c[11] * 256 + c[12], i);
        EXPECT_EQ((c[15] << 8) | c[16], lengths[i]);
        EXPECT_TRUE(std::equal(c.begin() + 17, c.begin() + 17 + lengths[i], file.begin() + i * 1024));
    }
    EXPECT_TRUE(std::all_of(cells[2]->Bytes.begin() + 17 + 452, cells[2]->Bytes.end(), [](unsigned char c) { return c == 0; }));
    cells.clear();
    ASSERT_TRUE(m_Opt->Packets(std::vector<unsigned char>(2048), true, cells));
    EXPECT_EQ(cells.size(), 2u);   // no empty last packet
    EXPECT_EQ(cells[0]->Bytes.size(), 1042u);
    cells.clear();
    EXPECT_FALSE(m_Opt->Packets(std::vector<unsigned char>(65536u * 1024u + 1u), true, cells));
    EXPECT_TRUE(cells.empty());
}

TEST_F(DoorDownload, ARepeatedRequestStartsAgainWithoutASecondCopy)
{
    Start(1, 20);
    Photo("a.jpg", 5000);
    ASSERT_EQ(m_Opt->QueueDatabase(DoorAddress(1)), 1);
    const auto once = m_Opt->Doors().at(0);
    ASSERT_GT(once.Downloads, 2u);
    ASSERT_EQ(m_Opt->QueueDatabase(DoorAddress(1)), 1);
    const auto twice = m_Opt->Doors().at(0);
    EXPECT_EQ(twice.Downloads, once.Downloads);
    EXPECT_EQ(twice.DownloadBytes, once.DownloadBytes);
    EXPECT_EQ(m_Opt->QueueDatabase("127.0.0.99"), 0);   // no such door: nothing read
}

TEST_F(DoorDownload, ATerminalThatDropsOutOrSendsGarbageStillGetsTheNextDownloadWhole)
{
    Start(1, 200);
    const auto a = Photo("a.jpg", 4000);
    {
        TDoorSim& first = Connect(1);
        first.DropAfterDbPackets = 2;
        first.RequestDownload();
        ASSERT_TRUE(Pump([&] { return !first.IsConnected(); }));
    }
    m_Sims.clear();
    ASSERT_TRUE(Pump([&] { return m_Server->ConnectionCount() == 0; }));
    TDoorSim& again = Connect(1);
    again.GarbageBetween = QByteArray("\0\xff" "FIN_PA" "DB_NEW" "zz", 16);
    again.RequestDownload();
    ASSERT_TRUE(Downloaded(again));
    EXPECT_TRUE(again.Problems().empty()) << again.Problems().front();
    EXPECT_EQ(FromDownload(again, "select count(*) as n from D04").at(0).at("n"), "200");
    EXPECT_EQ(again.Photos().at("a.jpg").toStdString(), Text(a));
    EXPECT_GT(m_Opt->RingCounts().at(0).Skipped, 0u);
    // A sign-in among the garbage still counts.
    SetTask(2, plxdoorsvr::kStart);
    again.SendRaw(QByteArray("junk\0", 5));
    again.Sign(MemberId(7));
    ASSERT_TRUE(Pump([&] { return Signed() == 1; }));
}

TEST_F(DoorDownload, TwoAnswersHandledAtOnceQueueTheirPhotosOneAfterTheOther)
{
    Start(1, 1);
    Photo("a.jpg", 5000);
    Photo("b.jpg", 3000);
    ASSERT_EQ(m_Opt->QueuePhotoCount(DoorAddress(1)), 1);
    ASSERT_EQ(m_Opt->SendNextDownload(DoorAddress(1)), 1);   // ACK_PHOTO_NUM gone (no terminal)
    std::thread other([&] { m_Opt->OnDownloadCode(plxdoorsvr::kDownloadPicDone, DoorAddress(1)); });
    m_Opt->OnDownloadCode(plxdoorsvr::kDownloadPicDone, DoorAddress(1));
    other.join();
    // Each answer sent one token; what is left are two whole photos in turn.
    const auto tokens = m_Opt->Doors().at(0).DownloadTokens;
    ASSERT_EQ(tokens.size(), size_t(1 + 5 + 1 + 1 + 3 + 1 - 2));
    // Whatever came first, its header and first packet were sent; the rest of
    // it must come whole before the other photo's header.
    size_t header = 0;
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].rfind("FIN_DOWNLOAD_PIC", 0) == 0) {
            EXPECT_EQ(header, 0u) << "one header left";
            header = i;
        }
    ASSERT_GT(header, 0u);
    for (size_t i = 0; i + 1 < header; ++i)
        EXPECT_EQ(tokens[i], "ACK_PACK_PIC") << i;
    EXPECT_EQ(tokens[header - 1], "ACK_DOWNLOADFIN_PIC");
    for (size_t i = header + 1; i + 1 < tokens.size(); ++i)
        EXPECT_EQ(tokens[i], "ACK_PACK_PIC") << i;
    EXPECT_EQ(tokens.back(), "ACK_DOWNLOADFIN_PIC");
}

// Two long names that share their first 30 bytes would arrive as one file,
// cut, matching no delegate's photo name; so would two that differ only in
// a character GBK lacks (each arrives with '?'): such photos are not sent,
// and the log names them. A Chinese name counts its GBK bytes (two a
// character).
TEST_F(DoorDownload, APhotoWhoseNameDoesNotFitTheTokenIsNotSentAndTheLogNamesIt)
{
    Start(1, 1);
    const std::string longA = std::string(30, 'a') + "1.jpg";
    const std::string longB = std::string(30, 'a') + "2.jpg";
    const std::string chinese = "一二三四五六七八九十百千.jpg";   // 28 GBK bytes, 40 in UTF-8
    const std::string edge = std::string(26, 'e') + ".jpg";       // exactly 30
    const std::string emojiA = "照片\xF0\x9F\x98\x80.jpg", emojiB = "照片\xF0\x9F\x98\x83.jpg";
    const std::vector<std::string> notSent = {longA, longB, emojiA, emojiB};
    for (size_t i = 0; i < notSent.size(); ++i)
        Photo(notSent[i], 100 + 100 * i);
    const auto c = Photo(chinese, 300);
    const auto e = Photo(edge, 400);

    TDoorSim& sim = Connect(1);
    testing::internal::CaptureStderr();
    sim.RequestDownload();
    const bool done = Downloaded(sim);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done);
    EXPECT_TRUE(sim.Problems().empty()) << sim.Problems().front();
    ASSERT_EQ(sim.Photos().size(), 2u);
    EXPECT_EQ(sim.Photos().at(TDoorCodeUnit::ToGbk(chinese)).toStdString(), Text(c));
    EXPECT_EQ(sim.Photos().at(edge).toStdString(), Text(e));
    for (const auto& t : sim.Tokens())
        if (t.Name == "ACK_PHOTO_NUM")
            EXPECT_EQ(t.Number, 2u);
    for (const std::string& name : notSent)
        EXPECT_NE(log.find(name), std::string::npos) << name << "\n" << log;
    EXPECT_EQ(log.find(edge), std::string::npos) << log;
}
