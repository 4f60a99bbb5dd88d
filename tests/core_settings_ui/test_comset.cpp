// The serial-port settings windows: lists from the link's tables, the
// stored settings choosing their items, OK reopening the central unit's port
// on the chosen device with the chosen values and storing them, values this
// system cannot put on a line refused before the port is touched, and the
// card reader's settings stored with its (not yet present) port left alone.
#include "CentralUnitTextsU.h"
#include "SettingsFixture.h"
#include "TFRM_ComSetU.h"
#include "TFRM_RFComSetU.h"
#include "TSerialPortU.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <poll.h>

namespace {
using settingsui::TPty;
using settingsui::TSettingsTest;

// Gives the display texts in list order, so one comparison checks a list's content, order and
// length together.
std::vector<std::string> Items(QComboBox* c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i)
        out.push_back(c->itemText(i).toStdString());
    return out;
}

// Selects by text and reports whether the entry exists. findText gives -1 for a text that is not
// in the list, and setting -1 clears the choice, so a failed call leaves the list with nothing
// selected rather than with its former item.
bool Choose(QComboBox* c, const std::string& text)
{
    c->setCurrentIndex(c->findText(QString::fromStdString(text)));
    return c->currentIndex() >= 0;
}

// Reads what arrived at the far end of a line (waiting a moment for it).
std::string ReadFar(int fd, size_t want)
{
    std::string got;
    // A serial line may deliver the bytes in several pieces, so reading goes on until enough have
    // come. One read takes up to 64 bytes, so the result can be longer than asked for, and an
    // exact comparison then notices the surplus.
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        // Waits at most two seconds for each piece. On a timeout or an error the bytes so far are
        // returned, so the caller's comparison fails instead of the test hanging.
        if (poll(&p, 1, 2000) <= 0)
            break;
        char buf[64];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, size_t(n));
    }
    return got;
}

// Gives each test an open link on COM3 and a settings window built from the same stored values.
// The base fixture's defaults apply otherwise: no workers, no database.
class ComSet : public TSettingsTest {
protected:
    std::string ConfigText() const override
    {
        // Port 3 has to match m_Pty3. The tests also use these values as the known starting state
        // when they check that nothing changed.
        return "[COM_Setup]\nComPortNo=3\nBaud=9600\nByteSize=8\nParity=None\nStopBits=1\n";
    }
    void SetUp() override
    {
        // Must come first: it writes config.ini and creates g_Config and the language table, which
        // the link and the window depend on.
        TSettingsTest::SetUp();
        ASSERT_TRUE(m_Pty3.Ok());
        ASSERT_TRUE(m_Pty5.Ok());
        // The base TearDown deletes this object, so the fixture does not do it itself.
        g_ComControl = new TComControl(g_Config);
        ASSERT_EQ(g_ComControl->OpenCom(), 1);
        FRM_ComSet = new TFRM_ComSet();
    }
    void TearDown() override
    {
        // The window goes before the base class frees the link, the settings and the language
        // table it was built on.
        delete FRM_ComSet;
        FRM_ComSet = nullptr;
        TSettingsTest::TearDown();
    }
    TFRM_ComSet& W() { return *FRM_ComSet; }

    // Sets all five lists, stopping at the first text that is missing. A failed assertion returns
    // from this helper only: the test is marked as failed, but the calling code runs on.
    void ChooseAll(const std::string& port, const std::string& baud, const std::string& bits,
                   const std::string& parity, const std::string& stop)
    {
        ASSERT_TRUE(Choose(W().m_CbxPort, port));
        ASSERT_TRUE(Choose(W().m_CbxBaud, baud));
        ASSERT_TRUE(Choose(W().m_CbxByteSize, bits));
        ASSERT_TRUE(Choose(W().m_CbxParity, parity));
        ASSERT_TRUE(Choose(W().m_CbxStopBits, stop));
    }

    // As members, both terminals exist before SetUp runs, so the environment already maps ports 3
    // and 5 when the link opens. They are destroyed after TearDown and therefore outlive the link
    // that uses them.
    TPty m_Pty3{3};
    TPty m_Pty5{5};
};

TEST_F(ComSet, ListsHoldTheLinkTablesAndCaptionsComeFromTheirKeys)
{
    EXPECT_EQ(W().m_CbxPort->count(), 16);
    EXPECT_EQ(W().m_CbxPort->itemText(0).toStdString(), "COM1");
    EXPECT_EQ(W().m_CbxPort->itemText(15).toStdString(), "COM16");
    // The whole list is compared because the entries must keep this order as well as these values.
    EXPECT_EQ(Items(W().m_CbxBaud),
              (std::vector<std::string>{"100", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                                        "38400", "56000", "57600", "115200", "128000", "256000"}));
    EXPECT_EQ(Items(W().m_CbxByteSize), (std::vector<std::string>{"4", "5", "6", "7", "8"}));
    EXPECT_EQ(Items(W().m_CbxParity), (std::vector<std::string>{"None", "Odd", "Even", "Mark"}));
    EXPECT_EQ(Items(W().m_CbxStopBits), (std::vector<std::string>{"1", "1.5", "2"}));

    const TLanguage& l = *g_Language;
    // Captions are compared with the loaded language table, not with literals, so a caption wired
    // to the wrong key is found whatever the language.
    EXPECT_EQ(W().windowTitle().toStdString(), l.FRM_ComSet_Text0);
    EXPECT_EQ(W().m_GbxSettings->title().toStdString(), l.FRM_ComSet_Text1);
    EXPECT_EQ(W().m_LabPort->text().toStdString(), l.FRM_ComSet_Text2);
    EXPECT_EQ(W().m_LabStopBits->text().toStdString(), l.FRM_ComSet_Text6);
    EXPECT_EQ(W().m_GbxOperation->title().toStdString(), l.FRM_ComSet_Text7);
    EXPECT_EQ(W().m_BtnOK->text().toStdString(), l.FRM_ComSet_Text8);
    EXPECT_EQ(W().m_BtnCancel->text().toStdString(), l.FRM_ComSet_Text9);
    // Rows 10 apart, each list 10 right of its label.
    EXPECT_EQ(W().m_LabPort->geometry(), QRect(20, 25, 80, 20));
    // Fifth row: 25 + 4 * (20 high + 10 gap) = 145.
    EXPECT_EQ(W().m_LabStopBits->geometry(), QRect(20, 145, 80, 20));
    // Label left 20 + label width 80 + gap 10 = 110.
    EXPECT_EQ(W().m_CbxBaud->x(), 110);
    EXPECT_EQ(W().m_GbxOperation->geometry(), QRect(10, 210, 300, 70));
}

// The stored settings choose their items once, when the window is built.
TEST_F(ComSet, StoredSettingsChooseTheirItems)
{
    // The port is found by its digits within the item text, first match winning: 1 gives COM1
    // although COM10 also contains it, and 17 occurs nowhere. The other lists need the full text:
    // baud 0 does not pick 100, and "none" does not match "None".
    struct {
        int Port, Baud, Bits;
        const char* Parity;
        float Stop;
        const char* WantPort;   // "" : no choice
        const char* WantBaud;
        const char* WantBits;
        const char* WantParity;
        const char* WantStop;
    } cases[] = {
        {1, 9600, 8, "None", 1.0f, "COM1", "9600", "8", "None", "1"},
        {12, 256000, 5, "Mark", 2.0f, "COM12", "256000", "5", "Mark", "2"},
        {0, 0, 4, "Even", 1.5f, "COM10", "", "4", "Even", "1.5"},   // 0 is first found in COM10
        {17, 9601, 9, "none", 3.0f, "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        // The values are set in memory only; config.ini is not rewritten for these cases.
        g_Config->ComPortNo = c.Port;
        g_Config->Baud = c.Baud;
        g_Config->ByteSize = c.Bits;
        g_Config->Parity = c.Parity;
        g_Config->StopBits = c.Stop;
        // A separate window for each case, because the choice is made during construction. It is
        // destroyed at the end of the pass and leaves FRM_ComSet alone.
        TFRM_ComSet w;
        EXPECT_EQ(w.m_CbxPort->currentText().toStdString(), c.WantPort) << c.Port;
        EXPECT_EQ(w.m_CbxBaud->currentText().toStdString(), c.WantBaud) << c.Port;
        EXPECT_EQ(w.m_CbxByteSize->currentText().toStdString(), c.WantBits) << c.Port;
        EXPECT_EQ(w.m_CbxParity->currentText().toStdString(), c.WantParity) << c.Port;
        EXPECT_EQ(w.m_CbxStopBits->currentText().toStdString(), c.WantStop) << c.Port;
    }
    // Showing the window again does not refill it.
    EXPECT_EQ(W().m_CbxPort->currentText().toStdString(), "COM3");
}

// OK closes the port, stores the five values and opens the chosen device
// with them.
TEST_F(ComSet, OkReopensThePortWithTheChosenValuesAndStoresThem)
{
    // Each case uses the other port than the one open before it (3, then 5, 3, 5, 3), so a link
    // that was not reopened would show up at once. Baud is the text chosen and stored, Rate the
    // speed set on the line; they differ in the last case.
    struct {
        const char* Port;
        int PortNo;
        const char* Baud;
        unsigned Rate;
        const char* Bits;
        const char* Parity;
        char ParityCode;
        const char* Stop;
        int StopBits;
    } cases[] = {
        {"COM5", 5, "19200", 19200, "7", "Even", 'E', "2", 2},
        {"COM3", 3, "115200", 115200, "8", "Odd", 'O', "1", 1},
        {"COM5", 5, "14400", 14400, "6", "Mark", 'M', "2", 2},   // a custom rate
        {"COM3", 3, "100", 110, "5", "None", 'N', "1", 1},        // table entry 100 is 110 baud
    };
    for (const auto& c : cases) {
        // Shown again on each pass, since OK hides the window and the check below would otherwise
        // prove nothing.
        W().show();
        ChooseAll(c.Port, c.Baud, c.Bits, c.Parity, c.Stop);
        EXPECT_EQ(W().OkClick(), 1) << c.Port << " " << c.Baud;
        EXPECT_FALSE(W().isVisible());
        EXPECT_TRUE(m_Boxes.Boxes.empty());

        ASSERT_TRUE(g_ComControl->IsOpen());
        EXPECT_EQ(g_ComControl->Device().Port(), c.PortNo);
        // The settings are checked twice: first all four values the link says it applied, then
        // rate and stop bits as read back from the open device.
        const TSerialPort::TLineSettings want{c.Rate, std::atoi(c.Bits), c.ParityCode, c.StopBits};
        EXPECT_EQ(g_ComControl->Device().AppliedSettings(), want) << c.Baud;
        TSerialPort::TLineSettings now;
        ASSERT_TRUE(g_ComControl->Device().CurrentSettings(now));
        EXPECT_EQ(now.Rate, c.Rate);
        EXPECT_EQ(now.StopBits, c.StopBits);
        // The bytes go out on the chosen device.
        const unsigned char frame[5] = {0xFE, 0x01, 0x02, 0x03, 0xFC};
        ASSERT_EQ(g_ComControl->WriteData(frame, 5), 5);
        // The far end of the chosen terminal is read, so bytes sent to the previously open port
        // would not be found.
        const int far = c.PortNo == 5 ? m_Pty5.Master() : m_Pty3.Master();
        // The length is given explicitly because the frame is raw bytes without a terminating
        // zero.
        EXPECT_EQ(ReadFar(far, 5), std::string(reinterpret_cast<const char*>(frame), 5));

        // Both the file and the settings in memory must hold the new values.
        EXPECT_EQ(ReadIni("COM_Setup", "ComPortNo"), std::to_string(c.PortNo));
        EXPECT_EQ(ReadIni("COM_Setup", "Baud"), c.Baud);
        EXPECT_EQ(ReadIni("COM_Setup", "ByteSize"), c.Bits);
        EXPECT_EQ(ReadIni("COM_Setup", "Parity"), c.Parity);
        EXPECT_EQ(ReadIni("COM_Setup", "StopBits"), c.Stop);
        EXPECT_EQ(g_Config->ComPortNo, c.PortNo);
        // The setting keeps the table entry: in the last case 100 is stored while the line runs at
        // 110.
        EXPECT_EQ(g_Config->Baud, std::atoi(c.Baud));
        EXPECT_EQ(g_Config->Parity, c.Parity);
    }
}

// 4 data bits and 1.5 stop bits do not exist on this system's serial
// lines: OK says so and leaves the running port and config.ini alone.
TEST_F(ComSet, ValuesTheLineCannotTakeAreRefusedWithAMessage)
{
    struct {
        const char* Bits;
        const char* Stop;
        std::vector<std::string> Mentions;
    } cases[] = {
        {"4", "1", {"4"}},
        {"8", "1.5", {"1.5"}},
        {"4", "1.5", {"4", "1.5"}},
    };
    // Taken before the first attempt and compared as whole text, so a write to any key of the file
    // is noticed.
    const std::string ini = IniText();
    const auto applied = g_ComControl->Device().AppliedSettings();
    for (const auto& c : cases) {
        // Earlier refusals are dropped so that the count of one below belongs to this case.
        m_Boxes.Boxes.clear();
        W().show();
        // Port and rate differ from the running COM3 at 9600, so applying even part of the choice
        // would be visible.
        ChooseAll("COM5", "19200", c.Bits, "Even", c.Stop);
        EXPECT_EQ(W().OkClick(), 0);
        EXPECT_TRUE(W().isVisible());
        ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
        const plxmsg::TBox& box = m_Boxes.Boxes[0];
        EXPECT_EQ(box.Kind, plxmsg::TKind::Warning);
        EXPECT_EQ(box.Caption, g_Language->Msg0);
        EXPECT_EQ(box.Text, TFRM_ComSetBase::UnsupportedText(std::atoi(c.Bits), std::stof(c.Stop)));
        // The expected text above comes from the same function the window can use, so the refused
        // values are also looked for directly. The surrounding spaces keep "4" from matching
        // inside a longer number.
        for (const auto& m : c.Mentions)
            EXPECT_NE(box.Text.find(" " + m + " "), std::string::npos) << box.Text;
        EXPECT_NE(box.Text.find("本系统的串口不支持"), std::string::npos);
        // The link goes on as it was.
        EXPECT_TRUE(g_ComControl->IsOpen());
        EXPECT_EQ(g_ComControl->Device().Port(), 3);
        EXPECT_EQ(g_ComControl->Device().AppliedSettings(), applied);
        EXPECT_EQ(IniText(), ini);
    }
    // Values a line can take have nothing to say.
    for (int bits : {5, 6, 7, 8})
        for (float stop : {1.0f, 2.0f})
            EXPECT_EQ(TFRM_ComSetBase::UnsupportedText(bits, stop), "") << bits << " " << stop;
}

// OK closes the port before it finds that a choice is missing, then stops without storing. The
// result is 0 with the window still open and the link down, unlike a refused value, which leaves
// the link running.
TEST_F(ComSet, AListWithoutAChoiceLeavesThePortClosedAndStoresNothing)
{
    const std::string ini = IniText();
    for (QComboBox* empty : {W().m_CbxPort, W().m_CbxBaud, W().m_CbxParity, W().m_CbxStopBits}) {
        // The previous pass left the port closed, so it is opened again; otherwise the closed
        // state below would prove nothing.
        ASSERT_EQ(g_ComControl->OpenCom(), 1);
        W().show();
        ChooseAll("COM5", "19200", "7", "Even", "2");
        // Cleared after ChooseAll, which would select an item again. The remaining values are ones
        // a line can take, so the missing choice is the sole reason for stopping.
        empty->setCurrentIndex(-1);
        EXPECT_EQ(W().OkClick(), 0);
        EXPECT_TRUE(W().isVisible());
        EXPECT_FALSE(g_ComControl->IsOpen());
        EXPECT_EQ(IniText(), ini);
        EXPECT_EQ(g_Config->ComPortNo, 3);
    }
    EXPECT_TRUE(m_Boxes.Boxes.empty());
}

// Cancel hides the window without destroying it, so the lists still show COM5 at the next opening
// while the link runs on COM3.
TEST_F(ComSet, CancelAppliesNothingAndKeepsTheChoices)
{
    const std::string ini = IniText();
    W().show();
    ChooseAll("COM5", "19200", "7", "Even", "2");
    W().m_BtnCancel->click();
    EXPECT_FALSE(W().isVisible());
    EXPECT_TRUE(g_ComControl->IsOpen());
    EXPECT_EQ(g_ComControl->Device().Port(), 3);
    EXPECT_EQ(IniText(), ini);
    W().show();
    EXPECT_EQ(W().m_CbxPort->currentText().toStdString(), "COM5");
}

// A chosen port that cannot be opened: the link's warning, the settings
// stored all the same, the window closed.
TEST_F(ComSet, APortThatCannotOpenIsReportedAndTheSettingsAreKept)
{
    // The directory exists but the file is never created, so opening this path must fail.
    plxtest::TTempDir dir;
    setenv("PLENVOX_COM9", dir.File("no-such-device").c_str(), 1);
    W().show();
    ChooseAll("COM9", "57600", "8", "None", "1");
    // The result 1 means that the values were accepted and stored, not that the link is open.
    EXPECT_EQ(W().OkClick(), 1);
    unsetenv("PLENVOX_COM9");
    EXPECT_FALSE(W().isVisible());
    EXPECT_FALSE(g_ComControl->IsOpen());
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes.Boxes[0].Text, cutext::OpenFailed(9));
    EXPECT_EQ(ReadIni("COM_Setup", "ComPortNo"), "9");
    EXPECT_EQ(ReadIni("COM_Setup", "Baud"), "57600");
}

// Runs the same setup in English. SetUp asks for the language after construction, so this override
// is the one it reaches.
class ComSetEnglish : public ComSet {
protected:
    std::string Language() const override { return "English"; }
};

TEST_F(ComSetEnglish, TheRefusalIsInTheWindowsLanguage)
{
    W().show();
    ChooseAll("COM5", "19200", "4", "Even", "1.5");
    EXPECT_EQ(W().OkClick(), 0);
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);
    // Literal text on purpose: comparing with the language table would also pass if the wrong
    // language had been loaded.
    EXPECT_EQ(m_Boxes.Boxes[0].Caption, "Notice");
    EXPECT_NE(m_Boxes.Boxes[0].Text.find("cannot use 4 data bits"), std::string::npos) << m_Boxes.Boxes[0].Text;
    EXPECT_NE(m_Boxes.Boxes[0].Text.find("cannot use 1.5 stop bits"), std::string::npos);
    EXPECT_EQ(W().m_LabBaud->text().toStdString(), "Baud rate:");
}

// Has neither a terminal nor a central-unit link, and the base SetUp leaves the card-reader hooks
// empty. A test that wants a reader installs its own.
class RFComSet : public TSettingsTest {
protected:
    std::string ConfigText() const override
    {
        return "[RFCOM_Setup]\nRFComPortNo=2\nRFBaud=19200\nRFByteSize=8\nRFParity=Odd\nRFStopBits=2\n";
    }
    void SetUp() override
    {
        TSettingsTest::SetUp();
        FRM_RFComSet = new TFRM_RFComSet();
    }
    void TearDown() override
    {
        // Deleted while the settings and language table still exist, as the base TearDown frees
        // them.
        delete FRM_RFComSet;
        FRM_RFComSet = nullptr;
        TSettingsTest::TearDown();
    }
    TFRM_RFComSet& W() { return *FRM_RFComSet; }
};

TEST_F(RFComSet, StartsFromTheCardReaderSettingsWithItsOwnTexts)
{
    EXPECT_EQ(W().m_CbxPort->currentText().toStdString(), "COM2");
    EXPECT_EQ(W().m_CbxBaud->currentText().toStdString(), "19200");
    EXPECT_EQ(W().m_CbxParity->currentText().toStdString(), "Odd");
    EXPECT_EQ(W().m_CbxStopBits->currentText().toStdString(), "2");
    EXPECT_EQ(W().windowTitle().toStdString(), g_Language->FRM_RFComSet_Text0);
    EXPECT_EQ(W().m_LabPort->text().toStdString(), g_Language->FRM_RFComSet_Text2);
    EXPECT_EQ(W().m_LabPort->width(), 90);
    EXPECT_EQ(W().m_LabStopBits->width(), 90);
    // The labels are 90 wide here instead of 80, which moves the lists from 110 to 120.
    EXPECT_EQ(W().m_CbxPort->x(), 120);
}

// Without a card-reader link the values are stored and nothing else happens.
TEST_F(RFComSet, OkStoresTheSettingsAndLeavesTheMissingReaderAlone)
{
    W().show();
    ASSERT_TRUE(Choose(W().m_CbxPort, "COM7"));
    ASSERT_TRUE(Choose(W().m_CbxBaud, "38400"));
    ASSERT_TRUE(Choose(W().m_CbxByteSize, "7"));
    ASSERT_TRUE(Choose(W().m_CbxParity, "Even"));
    ASSERT_TRUE(Choose(W().m_CbxStopBits, "1"));
    // With no hook installed, OK still counts as success.
    EXPECT_EQ(W().OkClick(), 1);
    EXPECT_FALSE(W().isVisible());
    EXPECT_TRUE(m_Boxes.Boxes.empty());
    EXPECT_EQ(ReadIni("RFCOM_Setup", "RFComPortNo"), "7");
    EXPECT_EQ(ReadIni("RFCOM_Setup", "RFBaud"), "38400");
    EXPECT_EQ(ReadIni("RFCOM_Setup", "RFByteSize"), "7");
    EXPECT_EQ(ReadIni("RFCOM_Setup", "RFParity"), "Even");
    EXPECT_EQ(ReadIni("RFCOM_Setup", "RFStopBits"), "1");
    EXPECT_EQ(g_Config->RFComPortNo, 7);
    EXPECT_EQ(g_Config->RFParity, "Even");
    // The central unit's settings are not touched.
    EXPECT_EQ(ReadIni("COM_Setup", "ComPortNo"), "1");
}

// Once a card-reader link is wired, it is closed first and reopened with
// the chosen values; a refused value reaches neither.
TEST_F(RFComSet, AWiredReaderIsClosedAndReopenedWithTheValues)
{
    // Both hooks append to one list, so their order and number can be checked. They refer to this
    // local variable, so they must not be called after the test; the base TearDown clears them.
    std::vector<std::string> calls;
    g_SettingsLinks.CloseCardReader = [&] {
        calls.push_back("close");
        return 1;
    };
    g_SettingsLinks.ReopenCardReader = [&](int port, int baud, int bits, const std::string& parity, float stop) {
        // StopBitsText gives "2" for 2.0, where to_string would give "2.000000".
        calls.push_back("reopen " + std::to_string(port) + " " + std::to_string(baud) + " " +
                        std::to_string(bits) + " " + parity + " " + TFRM_ComSetBase::StopBitsText(stop));
        return 1;
    };
    W().show();
    ASSERT_TRUE(Choose(W().m_CbxByteSize, "4"));
    EXPECT_EQ(W().OkClick(), 0);
    // The refusal comes before the close hook, so a working reader is not interrupted by a value
    // it cannot use.
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(m_Boxes.Boxes.size(), 1u);

    ASSERT_TRUE(Choose(W().m_CbxByteSize, "8"));
    ASSERT_TRUE(Choose(W().m_CbxPort, "COM4"));
    EXPECT_EQ(W().OkClick(), 1);
    // Baud, parity and stop bits were not touched and come from the stored settings; only the port
    // is new.
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "reopen 4 19200 8 Odd 2"}));
    EXPECT_EQ(ReadIni("RFCOM_Setup", "RFComPortNo"), "4");
}

// Esc, delivered to the list with the focus as the keyboard does, answers
// Cancel: the window closes and the port keeps its settings.
TEST_F(ComSet, EscInAnyListAnswersCancel)
{
    const int baud = g_Config->Baud;
    // The first and the last list stand for the group.
    for (QComboBox* focus : {W().m_CbxPort, W().m_CbxStopBits}) {
        W().show();
        // Differs from the stored 9600, so the unchanged setting below shows that the choice was
        // dropped.
        ASSERT_TRUE(Choose(W().m_CbxBaud, "19200"));
        focus->setFocus();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(focus, &esc);
        EXPECT_FALSE(W().isVisible());
        EXPECT_EQ(g_Config->Baud, baud);
    }
}
}
