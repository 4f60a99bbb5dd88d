// The central unit's serial port: settings from config.ini onto the line,
// open failures reported to the operator, reading in port-sized pieces,
// whole-frame writes from several threads, and a port that goes away.
#include "CentralUnitTextsU.h"
#include "HeldPort.h"
#include "LinkFixture.h"
#include "TConfigU.h"
#include "TIniFileU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TSerialPortU.h"
#include "TestSupport.h"
#include "VaruU.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <thread>

using cutest::TLinkRig;

namespace {
using Bytes = std::vector<unsigned char>;

void WriteConfig(const std::string& dir, const std::string& comSetup)
{
    std::ofstream(dir + "config.ini") << "[COM_Setup]\n" << comSetup;
}

TEST(ComControlSettings, ConfigValuesReachTheLineAndAreWrittenBack)
{
    struct {
        const char* Name;
        const char* Ini;
        unsigned Rate;
        int Bits;
        char Parity;
        int Stop;
    } cases[] = {
        {"9600 8N1", "ComPortNo=7\nBaud=9600\nByteSize=8\nParity=None\nStopBits=1\n", 9600, 8, 'N', 1},
        {"7 bits even two stop", "ComPortNo=7\nBaud=19200\nByteSize=7\nParity=Even\nStopBits=2\n", 19200, 7, 'E', 2},
        {"odd", "ComPortNo=7\nBaud=115200\nByteSize=8\nParity=Odd\nStopBits=1\n", 115200, 8, 'O', 1},
        {"mark", "ComPortNo=7\nBaud=57600\nByteSize=8\nParity=Mark\nStopBits=1\n", 57600, 8, 'M', 1},
        {"table entry 100 is 110 baud", "ComPortNo=7\nBaud=100\nByteSize=8\nParity=None\nStopBits=1\n", 110, 8, 'N', 1},
        {"custom rate 14400", "ComPortNo=7\nBaud=14400\nByteSize=8\nParity=None\nStopBits=1\n", 14400, 8, 'N', 1},
        {"custom rate 256000", "ComPortNo=7\nBaud=256000\nByteSize=6\nParity=None\nStopBits=1\n", 256000, 6, 'N', 1},
    };
    for (const auto& c : cases) {
        plxtest::TTempDir dir;
        TLinkRig rig(7);   // the port on the simulator
        WriteConfig(dir.Path(), c.Ini);
        TConfig cfg(dir.Path());
        TComControl port(&cfg, rig.Link.get(), &rig.Queue);
        ASSERT_EQ(port.OpenCom(), 1) << c.Name;
        TSerialPort::TLineSettings want{c.Rate, c.Bits, c.Parity, c.Stop};
        EXPECT_EQ(port.Device().AppliedSettings(), want) << c.Name;
        // A pseudo-terminal keeps rate and stop bits (data bits and parity
        // it always reports as 8 and none).
        TSerialPort::TLineSettings s;
        ASSERT_TRUE(port.Device().CurrentSettings(s));
        EXPECT_EQ(s.Rate, c.Rate) << c.Name;
        EXPECT_EQ(s.StopBits, c.Stop) << c.Name;
        port.CloseCom();
    }
}

// Values no table knows (and those Linux cannot honour) leave the line as it
// was, and are still stored.
TEST(ComControlSettings, UnknownValuesLeaveTheLineAndAreStoredAnyway)
{
    plxtest::TTempDir dir;
    TLinkRig rig(7);
    WriteConfig(dir.Path(), "ComPortNo=7\nBaud=19200\nByteSize=7\nParity=Odd\nStopBits=2\n");
    TConfig cfg(dir.Path());
    TComControl port(&cfg, rig.Link.get(), &rig.Queue);
    struct {
        int Baud;
        int Bits;
        const char* Parity;
        float Stop;
    } unknown[] = {{110, 4, "none", 1.2f}, {0, 4, " None", 0.0f}, {12345, 9, "", 3.0f}, {19200, 7, "Odd", 1.5f}};
    const TSerialPort::TLineSettings before{19200, 7, 'O', 2};
    ASSERT_EQ(port.Device().Merge({9600, 8, 'N', 1}), before);
    for (const auto& u : unknown) {
        EXPECT_EQ(port.SetComParam(7, u.Baud, u.Bits, u.Parity, u.Stop), 1);
        EXPECT_EQ(port.Device().Merge(before), before) << u.Baud << " " << u.Bits << " '" << u.Parity << "' " << u.Stop;
        ASSERT_EQ(port.OpenCom(), 1);
        TSerialPort::TLineSettings s;
        ASSERT_TRUE(port.Device().CurrentSettings(s));
        EXPECT_EQ(s.Rate, 19200u) << u.Baud;
        EXPECT_EQ(s.StopBits, 2) << u.Stop;
        port.CloseCom();
        EXPECT_EQ(cfg.Baud, u.Baud);
        EXPECT_EQ(cfg.Parity, u.Parity);
        TIniFile ini(dir.File("config.ini"));
        EXPECT_EQ(ini.ReadInteger("COM_Setup", "Baud", -1), u.Baud);
        EXPECT_EQ(ini.ReadInteger("COM_Setup", "ByteSize", -1), u.Bits);
    }
    TIniFile ini(dir.File("config.ini"));
    EXPECT_EQ(ini.ReadString("COM_Setup", "StopBits", ""), "1.5");
}

// A port that cannot be opened shows the warning and the program goes on.
TEST(ComControlOpen, UnopenablePortIsReportedAndTheLinkGoesOn)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    std::string notTty = dir.File("not-a-port");
    std::ofstream(notTty) << "x";
    std::string locked = dir.File("locked");
    std::ofstream(locked) << "x";
    chmod(locked.c_str(), 0);
    struct {
        const char* Name;
        std::string Device;
    } cases[] = {{"no such device", dir.File("missing")}, {"no permission", locked}, {"not a serial line", notTty}};
    for (const auto& c : cases) {
        setenv("PLENVOX_COM5", c.Device.c_str(), 1);
        TMsgCon queue;
        TCodeUnit codec;
        TMicImpact mic;
        TComControl port(nullptr, nullptr, &queue);
        port.SetComParam(5, 9600, 8, "None", 1.0f);
        TComConOpt link(codec, mic, queue, &port, false);
        plxmsg::TRecorder boxes;
        EXPECT_EQ(port.OpenCom(), -1) << c.Name;
        EXPECT_FALSE(port.IsOpen());
        ASSERT_EQ(boxes.Boxes.size(), 1u) << c.Name;
        EXPECT_EQ(boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
        EXPECT_EQ(boxes.Boxes[0].Buttons, plxmsg::mbOK);
        EXPECT_EQ(boxes.Boxes[0].Text, cutext::OpenFailed(5));
        EXPECT_EQ(boxes.Boxes[0].Caption, cutext::Caption());
        // Commands are still queued, written (in vain) and dropped.
        link.SendSignEnd();
        for (int i = 0; i < 3; ++i)
            link.SendQueueHead();
        EXPECT_TRUE(link.QueuedCells().empty());
        EXPECT_EQ(port.WriteData(reinterpret_cast<const unsigned char*>("abcde"), 5), -1);
    }
    unsetenv("PLENVOX_COM5");
}

// The warning's text comes from the language file when one is loaded.
TEST(ComControlOpen, WarningTextFromTheLanguageFile)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    setenv("PLENVOX_COM5", dir.File("missing").c_str(), 1);
    TLanguage english(plxtest::AssetsDir(), "English");
    g_Language = &english;
    TMsgCon queue;
    TComControl port(nullptr, nullptr, &queue);
    port.SetComParam(5, 9600, 8, "None", 1.0f);
    plxmsg::TRecorder boxes;
    EXPECT_EQ(port.OpenCom(), -1);
    g_Language = nullptr;
    unsetenv("PLENVOX_COM5");
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, english.Msg9 + " 5 " + english.Msg161);
    EXPECT_EQ(boxes.Boxes[0].Caption, english.Msg0);
    EXPECT_FALSE(english.Msg9.empty());
}

// A port that another program holds is said to be in use, in the language
// of the table (or the built-in texts); a missing port still asks to check
// the settings and the cable.
TEST(ComControlOpen, APortHeldElsewhereIsSaidToBeInUseAndAMissingOneToBeChecked)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    cutest::THeldPort held;
    ASSERT_FALSE(held.Path().empty());
    struct {
        const char* Language;   // nullptr: no table loaded
        const char* InUse;      // what only the in-use text says
        const char* Check;      // what only the missing port's text says
    } cases[] = {{nullptr, "正被其他程序使用", "连接线"},
                 {"Chinese", "正被其他程序使用", "连接线"},
                 {"English", "in use by another program", "cable"}};
    for (const auto& c : cases) {
        std::unique_ptr<TLanguage> table;
        if (c.Language)
            table = std::make_unique<TLanguage>(plxtest::AssetsDir(), c.Language);
        g_Language = table.get();
        const std::string name = c.Language ? c.Language : "built-in";
        for (bool inUse : {true, false}) {
            setenv("PLENVOX_COM5", inUse ? held.Path().c_str() : dir.File("missing").c_str(), 1);
            TComControl port(nullptr);
            port.SetComParam(5, 9600, 8, "None", 1.0f);
            plxmsg::TRecorder boxes;
            EXPECT_EQ(port.OpenCom(), -1) << name;
            ASSERT_EQ(boxes.Boxes.size(), 1u) << name;
            const std::string& text = boxes.Boxes[0].Text;
            EXPECT_EQ(text.find(c.InUse) != std::string::npos, inUse) << name << ": " << text;
            EXPECT_EQ(text.find(c.Check) != std::string::npos, !inUse) << name << ": " << text;
            EXPECT_NE(text.find(" 5"), std::string::npos) << name << ": " << text;
            EXPECT_EQ(text, inUse ? cutext::PortInUse(5) : cutext::OpenFailed(5)) << name;
        }
        g_Language = nullptr;
    }
    unsetenv("PLENVOX_COM5");
}

TEST(ComControlOpen, DevicePathFollowsThePortNumberUnlessTheEnvironmentNamesOne)
{
    unsetenv("PLENVOX_COM3");
    EXPECT_EQ(TSerialPort::DevicePath(3), "/dev/ttyS2");
    setenv("PLENVOX_COM3", "/dev/pts/77", 1);
    EXPECT_EQ(TSerialPort::DevicePath(3), "/dev/pts/77");
    unsetenv("PLENVOX_COM3");
}

// One notification moves at most 1,024 bytes and queues one scan.
TEST(ComControlRead, OneNotificationReadsAtMostOnePortBuffer)
{
    TLinkRig rig(7);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    ASSERT_TRUE(rig.Sim.SendGarbage(3000));
    // Called directly, without the event loop (which would read on its own).
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (rig.Link->RevBuf().Pending() == 0 && std::chrono::steady_clock::now() < until) {
        rig.Port->OnCommNotify();
        std::this_thread::yield();
    }
    EXPECT_GT(rig.Link->RevBuf().Pending(), 0u);
    EXPECT_LE(rig.Link->RevBuf().Pending(), 1024u);
    auto msgs = cutest::Drain(rig.Queue);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].Code, cucode::BytesReceived);
}

// The send tick (UI thread) and the poll answer (workers) write at the same
// time: the unit sees only whole frames.
TEST(ComControlWrite, ConcurrentWritersNeverInterleaveBytes)
{
    TLinkRig rig(7);
    rig.Sim.SetSilent(true);
    ASSERT_EQ(rig.Port->OpenCom(), 1);
    const int perThread = 300, threads = 4, ticks = 300;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i = 0; i < perThread; ++i)
                rig.Link->WritePollNow();
        });
    for (int i = 0; i < ticks; ++i) {
        rig.Link->SendMicOpen(1 + i);
        rig.Link->SendQueueHead();
        rig.Link->SendQueueHead();
        rig.Link->SendQueueHead();
    }
    for (auto& t : pool)
        t.join();
    const int total = threads * perThread + ticks * 3;
    ASSERT_TRUE(rig.Sim.WaitForCount(total, std::chrono::seconds(10))) << rig.Sim.ReceivedCount();
    EXPECT_EQ(rig.Sim.StrayBytes(), 0u);
    EXPECT_EQ(rig.Sim.CountOf({0xFE, 0x00, 0x0E, 0x00, 0xFC}), threads * perThread);
}

// A port that goes away under the program is reported, and nothing is
// written into it afterwards.
TEST(ComControlRead, UnpluggedPortIsReportedNotWrittenInto)
{
    plxtest::EnsureApp();
    auto rig = std::make_unique<TLinkRig>(7);
    ASSERT_EQ(rig->Port->OpenCom(), 1);
    plxmsg::TRecorder boxes;
    rig->Sim.Stop();   // the cable is pulled
    ASSERT_TRUE(rig->PumpUntil([&] { return rig->Port->Device().IsLost() && !boxes.Boxes.empty(); }));
    EXPECT_FALSE(rig->Port->IsOpen());
    EXPECT_EQ(boxes.Boxes[0].Kind, plxmsg::TKind::Warning);
    const unsigned char frame[5] = {0xFE, 0x00, 0x0E, 0x00, 0xFC};
    EXPECT_EQ(rig->Port->WriteData(frame, 5), -1);
}
}
