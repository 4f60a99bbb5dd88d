/*
 * Builds a sample congress and plays a meeting with it. Fill writes accounts, agenda, doors,
 * delegates, seats and sign-in tasks through the program's global data objects; RunMeeting then
 * works the program's own windows while a simulated central unit sends the key presses. Fill has
 * to come first, because the windows list what it stored. One number ties the data together:
 * delegate i holds seat number i and the seat of unit i, from 1 to kSeats, with the chairmen
 * first. A failing step puts its reason in why and ends the chain of steps, and window actions are
 * followed by waits on the data they should change.
 */
#include "TSampleProjectU.h"

#include "ManualQtU.h"
#include "TCuSimU.h"
#include "TFRM_MemberGupListViewU.h"
#include "TFRM_HandleSignU.h"
#include "TFRM_ProposalU.h"
#include "TFRM_SignControlU.h"
#include "TFRM_VoteControlU.h"
#include "TProposalOptU.h"
#include "SigninFormsU.h"
#include "VotingFormsU.h"
#include "MicrophonesFormsU.h"
#include "TFRM_MicControlU.h"
#include "TMicRulesU.h"
#include "TComConOptU.h"
#include "TMsgConU.h"

#include "TConfCaldrOptU.h"
#include "TConferenceInfoOptU.h"
#include "TDateTimeU.h"
#include "TDoorInfoOptU.h"
#include "TFRM_UserU.h"
#include "TLanguageU.h"
#include "TLoginVectorOperatorU.h"
#include "TMemberGupOptU.h"
#include "TMemberVectorOptU.h"
#include "TProjectFileOptU.h"
#include "TRtfCodecU.h"
#include "TSeatOptU.h"
#include "TSeatWithMemOptU.h"
#include "TSignByMemOptU.h"
#include "TSignBySeatOptU.h"
#include "TEditArrangeU.h"
#include "VaruU.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <vector>

namespace {
// Colours as the program stores them: 0x00BBGGRR.
constexpr int Bgr(int r, int g, int b) { return (b << 16) | (g << 8) | r; }

// MemberName takes the surname index modulo a literal 20, so this list and kFamily must each keep
// at least 20 entries; entries beyond the twentieth would not be used.
const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                 "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
// Given names; the first eleven are women's.
const char* const kGiven[] = {"芳", "秀英", "静", "丽", "艳", "婷", "雪梅", "桂兰", "玉珍", "海燕", "晓红",
                              "伟", "强", "磊", "军", "洋", "勇", "杰", "涛", "明", "建华", "志刚",
                              "国庆", "文斌", "宏伟", "永新", "德林", "振华", "立新", "长江"};
const char* const kFamily[] = {"Smith", "Johnson", "Brown", "Taylor", "Wilson", "Davies", "Evans", "Thomas",
                               "Roberts", "Walker", "Wright", "Hughes", "Green", "Hall", "Wood", "Clarke",
                               "Jackson", "Turner", "Hill", "Moore"};
// Runs parallel to kGiven: the same number of entries, with the women's names in the first eleven
// places. The index is computed once from the length of kGiven and used on either list, so a
// shorter list here would be read past its end.
const char* const kFirst[] = {"Anna", "Mary", "Laura", "Emma", "Sarah", "Helen", "Julia", "Grace", "Alice",
                              "Ruth", "Clara", "James", "John", "Robert", "David", "Peter", "Michael", "Paul",
                              "Mark", "Simon", "Thomas", "George", "Henry", "Daniel", "Adam", "Martin",
                              "Steven", "Victor", "Oliver", "Edward"};
// An index below this value means a woman. FillMembers uses it to choose the sex and the portrait,
// so it has to follow any change in the number of women's names at the front of both lists.
constexpr int kWomen = 11;
constexpr int kGivenCount = int(sizeof kGiven / sizeof *kGiven);

// A text of the sample in both languages.
struct TDelegation {
    const char* Chinese;
    const char* English;
};
// FillMembers gives the chairmen entry 0 and then one entry to each block of 40 delegates, so six
// entries reach as far as 240 delegates after the chairmen.
const TDelegation kDelegations[] = {{"北部地区代表团", "Northern Region"}, {"南部地区代表团", "Southern Region"},
                                    {"东部地区代表团", "Eastern Region"},  {"西部地区代表团", "Western Region"},
                                    {"中部地区代表团", "Central Region"},  {"沿海地区代表团", "Coastal Region"}};
// Indexed with (i * 5) % 8. As 5 and 8 share no factor, eight delegates in a row get eight
// different entries; a change in the number of entries needs the same change of the modulus.
const TDelegation kUnits[] = {{"市第一医院", "City Hospital"},        {"科技大学", "University of Technology"},
                              {"钢铁集团", "Steel Works Ltd"},         {"农业合作社", "Farmers' Cooperative"},
                              {"交通运输公司", "Transport Company"},   {"第二中学", "Second Secondary School"},
                              {"电力公司", "Power Company"},           {"律师事务所", "Law Office"}};
// Indexed with i % 6 for delegates who are not chairmen, so the six entries and that modulus
// belong together.
const TDelegation kPositions[] = {{"代表", "Delegate"}, {"主任", "Director"}, {"教授", "Professor"},
                                  {"工程师", "Engineer"}, {"经理", "Manager"}, {"教师", "Teacher"}};

// A step that did not come about: its reason, and false.
bool Fail(std::string& why, const char* reason)
{
    why = reason;
    return false;
}

// Puts the prefix before n, padded with zeros to at least width digits: Number("D", 7, 4) gives
// "D0007". A number with more digits than width is written in full, and snprintf cuts the whole
// text at 31 characters.
std::string Number(const char* prefix, int n, int width)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%0*d", prefix, width, n);
    return buf;
}

// A portrait for a delegate's photo: a head and shoulders on a plain
// background, in colours that differ from delegate to delegate.
QImage Portrait(int i, bool woman)
{
    QImage img(120, 150, QImage::Format_RGB32);
    // The hue steps by 47 degrees per delegate and wraps at 360: delegate 1 gets 47, delegate 8
    // gets 376 - 360 = 16. Low saturation and high brightness keep the background pale behind the
    // darker suit.
    const QColor back = QColor::fromHsv((i * 47) % 360, 40, 235);
    img.fill(back);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor suit = QColor::fromHsv((i * 83 + 200) % 360, 90, 90);
    const QColor skin(0xe8, 0xc4, 0xa4);
    const QColor hair = i % 3 == 0 ? QColor(0x5a, 0x3a, 0x22) : QColor(0x22, 0x1c, 0x18);
    // The parts are painted from back to front: shoulders, collar, hair, face, fringe. Each covers
    // some of the one before, so another order would hide the face or the collar.
    QPainterPath body;
    body.moveTo(10, 150);
    body.cubicTo(12, 112, 35, 102, 60, 102);
    body.cubicTo(85, 102, 108, 112, 110, 150);
    p.fillPath(body, suit);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(50, 104), QPoint(70, 104), QPoint(60, 124)}));
    // The hair is a full shape larger than the face. The face drawn over it leaves only a rim
    // visible, which reaches down to the shoulders for a woman because her shape is taller.
    p.setBrush(hair);
    if (woman)
        p.drawRoundedRect(30, 32, 60, 78, 26, 26);
    else
        p.drawEllipse(QPoint(60, 58), 33, 34);
    p.setBrush(skin);
    p.drawEllipse(QPoint(60, 66), 27, 33);
    p.setBrush(hair);
    // Qt counts angles in sixteenths of a degree, so this is the upper half of the ellipse. It
    // lays the fringe over the forehead that the face has just covered.
    p.drawChord(QRect(32, 30, 56, 40), 0, 180 * 16);
    return img;
}
}

std::string TSampleProject::MemberName(int i) const
{
    // The terms i / 20 here and i / 11 in the surname keep the pairs from repeating every 60
    // delegates. In English, delegate 1 has indexes 7 and 3, Grace Taylor, and delegate 61 has 10
    // and 8, Clara Roberts; without the two terms both would be Grace Taylor. FillMembers repeats
    // this formula to find the sex, so the two must change together.
    const int given = (i * 7 + i / 20) % kGivenCount;
    if (m_English)
        return std::string(kFirst[given]) + " " + kFamily[(i * 3 + i / 11) % 20];
    return std::string(kSurnames[(i * 3 + i / 11) % 20]) + kGiven[given];
}

// The order matters: the seat assignment in FillHall needs the agenda and the delegates, and
// FillTasks reads the stored seats and delegates back. photoDir is joined directly to the file
// names, so it must end with a separator.
bool TSampleProject::Fill(const std::string& photoDir, std::string& why)
{
    return FillRecords(why) && FillMembers(photoDir, why) && FillHall(why) && FillTasks(why);
}

bool TSampleProject::FillRecords(std::string& why)
{
    // A second account beside the first one.
    g_LoginVectorOperator->QueueAdd(TOneLogin(Text("秘书处", "secretary"), "meeting", TFRM_User::kRightCode,
                                              Text("会务秘书", "Conference secretary")));
    // The data objects used here work in two steps: entries are queued first, then one call writes
    // the queue and reports success with 1.
    if (g_LoginVectorOperator->Insert() != 1)
        return Fail(why, "the second account could not be written");

    TOneConferenceInfo info;
    info.Title = Text("2025年度会员代表大会", "2025 Annual Members' Congress");
    info.Place = Text("市会议中心第一会议厅", "City Conference Centre, Hall 1");
    info.Attendees = Text("全体会员代表", "All member delegates");
    info.StartDate = plxdt::EncodeDateTime(2025, 5, 20);
    info.EndDate = plxdt::EncodeDateTime(2025, 5, 22);
    info.Description = Text("审议年度工作报告，表决2026年度预算，选举监事会成员。",
                            "Review of the annual report, the 2026 budget vote and the election of the auditors.");
    g_ConferenceInfoOpt->PendingList.Append(info);
    if (g_ConferenceInfoOpt->Save() != 1)
        return Fail(why, "the conference information could not be written");

    struct TItem {
        const char* Chinese;
        const char* English;
        int Day;
    };
    const TItem agenda[] = {{"开幕大会", "Opening plenary", 20},
                            {"审议年度工作报告", "Review of the annual report", 20},
                            {"表决2026年度预算", "Vote on the 2026 budget", 21},
                            {"闭幕大会", "Closing plenary", 22}};
    // Counts from 1 because ++n runs before use. The item numbers therefore become "1" to "4", the
    // same ids for which FillHall saves a seat assignment; an added item needs its id there too.
    int n = 0;
    for (const TItem& a : agenda) {
        TOneConfCaldr c;
        c.I001 = std::to_string(++n);
        c.I002 = Text(a.Chinese, a.English);
        c.I004 = c.I002;
        c.I005 = info.Place;
        c.I006 = info.Attendees;
        // Odd items fill the morning from 9 to 12, even ones the afternoon from 14 to 17. Item 2
        // is thus on day 20 at 14, after item 1 on the same day at 9.
        c.I007 = plxdt::EncodeDateTime(2025, 5, a.Day, n % 2 ? 9 : 14);
        c.I008 = plxdt::EncodeDateTime(2025, 5, a.Day, n % 2 ? 12 : 17);
        g_ConfCaldrOpt->AddList.Append(c);
    }
    if (g_ConfCaldrOpt->Insert() != 1)
        return Fail(why, "the agenda could not be written");

    // Two door terminals at the hall's entrances; the west one is the
    // simulated terminal, which connects from a loopback address.
    struct TDoor {
        TDelegation Name;
        const char* Address;
    };
    const TDoor doors[] = {{{"东门", "East entrance"}, "192.168.1.21"}, {{"西门", "West entrance"}, kSimDoorAddress}};
    // The counter is used again, so the terminals are also numbered from 1.
    n = 0;
    for (const TDoor& d : doors) {
        TOneDoorInfo door;
        door.H001 = std::to_string(++n);
        door.H002 = Text(d.Name.Chinese, d.Name.English);
        door.H003 = d.Address;
        door.H008 = Text("请刷卡签到", "Please present your card");
        door.H009 = Text("此卡未登记", "This card is not registered");
        door.H010 = Text("非本次会议人员", "Not on the list of this meeting");
        door.H006 = Text("黑体", "DejaVu Sans");
        door.H007 = 28;
        g_DoorInfoOpt->AddList.Append(door);
    }
    if (g_DoorInfoOpt->Insert() != 1)
        return Fail(why, "the door terminals could not be written");

    // Projection material: a welcome picture and a subtitle.
    QImage slide(800, 450, QImage::Format_RGB32);
    {
        // The painter lives in a block of its own so that it has finished with the picture before
        // slide.save reads it.
        QPainter p(&slide);
        QLinearGradient g(0, 0, 0, 450);
        g.setColorAt(0, QColor(0x1d, 0x3b, 0x66));
        g.setColorAt(1, QColor(0x0c, 0x1a, 0x30));
        p.fillRect(slide.rect(), g);
        QFont f;
        f.setPixelSize(46);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // Cutting 60 pixels off the bottom centres the title at height 195 of 450. The greeting's
        // rectangle starts at 120 and is centred at 285, so the two lines stand 90 pixels apart.
        p.drawText(slide.rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, QString::fromStdString(info.Title));
        f.setPixelSize(26);
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(0xf0, 0xc0, 0x60));
        p.drawText(slide.rect().adjusted(0, 120, 0, 0), Qt::AlignCenter,
                   QString::fromStdString(Text("欢迎各位代表", "Welcome, delegates")));
    }
    // The picture is encoded in memory, since the project file entry takes its content as a
    // string. The length is passed along with the pointer because JPEG data contains zero bytes,
    // at which a plain C string would end.
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    slide.save(&buf, "JPG", 90);
    g_ProjectFileOpt->AddList.Append(TOneProjectFile(0, Text("欢迎画面", "Welcome screen"),
                                                     std::string(jpeg.constData(), size_t(jpeg.size())), 0,
                                                     TOneProjectFile::kPicture, 1));
    // The subtitle, written as the projection editor writes it.
    QTextDocument subtitle;
    {
        QTextCursor c(&subtitle);
        QTextBlockFormat centred;
        // The alignment is set on the document's first block before the text goes in, so the
        // inserted line is centred.
        centred.setAlignment(Qt::AlignCenter);
        c.setBlockFormat(centred);
        QTextCharFormat f;
        f.setFontFamilies({Text("WenQuanYi Micro Hei", "Arial").c_str()});
        f.setFontPointSize(36);
        f.setFontWeight(QFont::Bold);
        f.setForeground(QColor(Qt::white));
        c.insertText(QString::fromStdString(Text("请各位代表按下签到键", "Please press the sign-in key on your unit")),
                     f);
    }
    const std::string rtf = TRtfCodec::Write(subtitle);
    g_ProjectFileOpt->AddList.Append(TOneProjectFile(0, Text("签到提示", "Sign-in reminder"), rtf,
                                                     Bgr(0x1d, 0x3b, 0x66), TOneProjectFile::kRichText, 1));
    if (g_ProjectFileOpt->Insert() != 1)
        return Fail(why, "the projection material could not be written");
    return true;
}

bool TSampleProject::FillMembers(const std::string& photoDir, std::string& why)
{
    // The words for the sexes come from the loaded language file, not from Text, so that the
    // stored values are the program's own. g_Language must be loaded before this runs.
    const std::string male = g_Language->Global_Text1;
    const std::string female = g_Language->Global_Text2;
    TMemberVector members;
    for (int i = 1; i <= kSeats; ++i) {
        // The given name index of MemberName, compared with the number of women's names: delegate
        // 1 has index 7 and is a woman, delegate 2 has 14 and is a man.
        const bool woman = (i * 7 + i / 20) % kGivenCount < kWomen;
        TOneMember m;
        m.D001 = Number("D", i, 4);
        m.D002 = MemberName(i);
        m.D003 = woman ? female : male;
        // The first delegate after the chairmen gives 0 / 40 = 0, the fortieth 39 / 40 = 0 and the
        // forty-first 40 / 40 = 1, so the first regional block shares its delegation with the
        // chairmen.
        const TDelegation& d = kDelegations[i <= kChairmen ? 0 : (i - kChairmen - 1) / 40];
        m.D004 = Text(d.Chinese, d.English);
        m.D005 = Text("汉族", "");
        m.D006 = Text("中文", "English");
        // The seat number is the delegate's own number. FillHall gives its units the same numbers,
        // which is what puts delegate i on the seat of unit i.
        m.D007 = std::to_string(i);
        const TDelegation& u = kUnits[(i * 5) % 8];
        m.D011 = Text(u.Chinese, u.English);
        const TDelegation& pos = i <= kChairmen ? TDelegation{"主席团成员", "Presidium member"} : kPositions[i % 6];
        m.D012 = Text(pos.Chinese, pos.English);
        m.D015 = "0755-8" + Number("", 100000 + i * 37, 6);
        // Cards as the reader reads them (16 hex digits); the last rows have
        // none yet.
        if (i <= kSeats - 48) {
            char card[20];
            // Six fixed characters and ten hex digits make up the 16. Delegate 1 adds 7919, hex
            // 1EEF, which gives E200341200001EEF; the factor keeps the card numbers distinct.
            std::snprintf(card, sizeof card, "E20034%010llX", 0x1200000000ULL + 7919ULL * unsigned(i));
            m.D018 = card;
        }
        m.D019 = i <= kChairmen ? "1" : "0";
        // Only the first 24 delegates get a photo. D020 holds the bare file name, while the
        // picture itself is saved under photoDir.
        if (i <= 24) {
            m.D020 = m.D001 + ".jpg";
            if (!Portrait(i, woman).save(QString::fromStdString(photoDir + m.D020), "JPG", 90))
                return Fail(why, "a delegate photo could not be written");
        }
        members.push_back(m);
        g_MemberVectorOpt->AddList.Append(m);
    }
    if (g_MemberVectorOpt->Insert() != 1)
        return Fail(why, "the delegates could not be written");

    struct TGroup {
        TDelegation Name;
        int From, To;
    };
    // From and To are delegate numbers counted from 1, both included, so 20 to 31 is twelve
    // delegates. To must not exceed kSeats, because the loop below indexes the delegate list
    // without a check.
    const TGroup groups[] = {{{"主席团", "Presidium"}, 1, kChairmen},
                             {{"财务委员会", "Finance committee"}, 20, 31},
                             {{"提案审查委员会", "Motions committee"}, 60, 69}};
    int n = 0;
    for (const TGroup& g : groups) {
        TOneMemberGup grp(Number("G", ++n, 2), Text(g.Name.Chinese, g.Name.English));
        // The group is queued here while it has no members, and again with its members for
        // SaveDetails. Insert runs first, and if it fails SaveDetails is not called.
        g_MemberGupOpt->AddList.Append(grp);
        for (int i = g.From; i <= g.To; ++i)
            grp.Members.push_back(members[size_t(i - 1)]);
        g_MemberGupOpt->SaveDetailsList.Append(grp);
    }
    if (g_MemberGupOpt->Insert() != 1 || g_MemberGupOpt->SaveDetails() != 1)
        return Fail(why, "the delegate groups could not be written");
    return true;
}

bool TSampleProject::FillHall(std::string& why)
{
    // Seats 36 x 36 on a pitch of 40: the chairmen in the middle of the
    // podium, below them two blocks of seats with an aisle between them, the
    // whole hall within the seat maps of a 1024 x 768 screen.
    constexpr int kSize = 36, kPitch = 40, kLeft = 24, kAisle = 40;
    // A margin on each side, the seats of one row and the aisle. Since a seat is 4 pixels narrower
    // than the pitch, the free space is 24 pixels on the left and 28 on the right.
    constexpr int kHallW = kLeft * 2 + kPerRow * kPitch + kAisle;
    // Fills what podium and hall seats have in common; the callers add the block name and, in the
    // hall, row and column. The unit number is stored both with four digits, "0007", and plain,
    // "7".
    auto seat = [](int unit, int kind, int top, int left) {
        TOneSeat s(kind);
        s.L001 = Number("", unit, 4);
        s.L002 = std::to_string(unit);
        s.L005 = 1;   // the seated delegate's name
        s.L009 = std::to_string(unit);
        s.L013 = top;
        s.L014 = left;
        s.L015 = kSize;
        s.L016 = kSize;
        s.L023 = 7;
        return s;
    };
    // Runs on through both loops, so the podium gets units 1 to kChairmen and the hall the rest.
    // The total, kChairmen + kRows * kPerRow, has to equal kSeats, because delegates and key
    // presses are counted up to kSeats.
    int unit = 0;
    for (int c = 0; c < kChairmen; ++c) {
        TOneSeat s = seat(++unit, 0, 20, (kHallW - kChairmen * kPitch) / 2 + c * kPitch);
        s.L010 = Text("主席台", "Podium");
        g_SeatOpt->AddList.Append(s);
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kPerRow; ++c) {
            // The right half of a row moves over by the width of the aisle, while the column
            // number in L012 runs on across it.
            const bool right = c >= kPerRow / 2;
            TOneSeat s = seat(++unit, 1, 90 + r * kPitch, kLeft + c * kPitch + (right ? kAisle : 0));
            s.L010 = right ? "B" : "A";
            s.L011 = std::to_string(r + 1);
            s.L012 = std::to_string(c + 1);
            g_SeatOpt->AddList.Append(s);
        }
    if (g_SeatOpt->Insert() != 1)
        return Fail(why, "the seats could not be written");
    TEditArrange plan(g_AppPath + "Images/");
    // The last row ends at 90 + kRows * kPitch - 4, so this height leaves 24 pixels below it.
    if (plan.SavePlan(kHallW, 90 + kRows * kPitch + 20) != 1)
        return Fail(why, "the hall plan could not be written");
    // Every delegate at the seat of his seat number, for every agenda item.
    for (const char* item : {"1", "2", "3", "4"})
        if (g_SeatWithMemOpt->SeatByNumber(item) != 1 || g_SeatWithMemOpt->SaveAgendaItem(item) != 1)
            return Fail(why, "the seat assignment could not be written");
    return true;
}

bool TSampleProject::FillTasks(std::string& why)
{
    // Gives the key and remote tasks the same look, so only id and title differ between them. The
    // colours go through Bgr: Bgr(0x1d, 0x3b, 0x66) is stored as 0x663B1D.
    auto task = [this](const std::string& id, const char* chinese, const char* english) {
        TOneSign t;
        t.F001 = id;
        t.F002 = Text(chinese, english);
        t.F004 = "1";
        t.F005 = 3;
        t.F006 = Bgr(0x1d, 0x3b, 0x66);
        t.F007 = Bgr(0xff, 0xd8, 0x60);
        t.F008 = Bgr(0xff, 0xff, 0xff);
        t.F009 = Text("应到人数", "Expected");
        t.F010 = Bgr(0x4f, 0x8f, 0xe0);
        t.F011 = Text("实到人数", "Present");
        t.F012 = Bgr(0x40, 0xc0, 0x60);
        t.F013 = Text("缺席人数", "Absent");
        t.F014 = Bgr(0xe0, 0x50, 0x40);
        t.F015 = Text("黑体", "Arial");
        t.F016 = 36;
        t.F017 = t.F015;
        t.F018 = 28;
        t.F021 = t.F002;
        t.F022 = 1;
        return t;
    };
    g_SignBySeatOpt->m_PendingInserts.Append(task("1", "开幕大会签到", "Opening plenary sign-in"));
    g_SignBySeatOpt->m_PendingInserts.Append(task("2", "预算表决前签到", "Sign-in before the budget vote"));
    if (g_SignBySeatOpt->InsertTask() != 1 || g_SignBySeatOpt->LoadTasks() != 1)
        return Fail(why, "the key sign-in tasks could not be written");
    TSeatVector seats;
    // LockItems is tried only after LoadAll has succeeded, and here 0 is its success value, unlike
    // the 1 of the other calls.
    if (g_SeatOpt->LoadAll() != 1 || g_SeatOpt->LockItems() != 0)
        return Fail(why, "the seats could not be read back");
    // The seats are copied while the lock is held. The loops below then work on the copy, and the
    // lock is not held while the tasks are written.
    for (size_t i = 0; i < g_SeatOpt->Items.size(); ++i)
        seats.push_back(g_SeatOpt->Items[i]);
    g_SeatOpt->UnlockItems();
    // Each seat and delegate enters its task with this time, which marks a sign-in that has not
    // happened yet.
    const std::string notSigned = plxdt::ToIso(plxdt::NotSigned());
    for (const char* id : {"1", "2"}) {
        for (const TOneSeat& s : seats)
            g_SignBySeatOpt->AddTaskSeat(id, &s, notSigned);
        if (g_SignBySeatOpt->SaveTaskSeats(id) != 1)
            return Fail(why, "the seats of the key sign-in tasks could not be written");
    }

    g_SignByMemOpt->m_PendingInserts.Append(task("1", "主席团报到", "Presidium check-in"));
    if (g_SignByMemOpt->InsertTask() != 1)
        return Fail(why, "the remote sign-in task could not be written");
    if (g_MemberVectorOpt->LoadAll() != 1 || g_MemberVectorOpt->LockItems() != 0)
        return Fail(why, "the delegates could not be read back");
    TMemberVector members;
    // Takes the front of the list in its loaded order and relies on the chairmen, who have the
    // lowest delegate numbers, standing there. The test against size() covers a list shorter than
    // kChairmen.
    for (size_t i = 0; i < g_MemberVectorOpt->Items.size() && i < size_t(kChairmen); ++i)
        members.push_back(g_MemberVectorOpt->Items[i]);
    g_MemberVectorOpt->UnlockItems();
    for (const TOneMember& m : members)
        g_SignByMemOpt->AddTaskMember("1", &m, " ", notSigned);
    if (g_SignByMemOpt->SaveTaskMembers() != 1)
        return Fail(why, "the delegates of the remote sign-in task could not be written");
    return true;
}

bool TSampleProject::RunMeeting(TCuSim& sim, std::string& why)
{
    // Each step builds on stored results: the proposals refer to a key sign-in task from
    // FillTasks, and the vote needs a proposal to select. A failure skips the steps after it.
    return AddProposals(why) && RunSignIn(sim, why) && RunRemoteSignIn(why) && RunVote(sim, why)
           && RunMicrophones(sim, why);
}

bool TSampleProject::AddProposals(std::string& why)
{
    struct TProposal {
        const char* Number;
        const char* Chinese;
        const char* English;
        int Agenda;   // position in the seat source list
        int Type;     // 0 vote, 1 election
    };
    const TProposal proposals[] = {{"P01", "表决2026年度预算", "Adoption of the 2026 budget", 2, 0},
                                   {"P02", "审议通过年度工作报告", "Approval of the annual report", 1, 0},
                                   {"P03", "选举监事会成员", "Election of the auditors", 2, 1}};
    TFRM_Proposal* w = FRM_Proposal;
    w->show();
    int made = 0;
    for (const TProposal& p : proposals) {
        if (w->NewProposal() != 1)
            return Fail(why, "the proposal editor did not start a new proposal");
        w->m_edNumber->setText(p.Number);
        w->m_edName->setText(QString::fromStdString(Text(p.Chinese, p.English)));
        w->m_cbSeatSource->setCurrentIndex(p.Agenda);
        // click() is used because it also runs what the window has connected to the button's
        // clicked signal, as a press by the operator would; setChecked() would not send that
        // signal.
        w->m_rbType[size_t(p.Type)]->click();
        w->m_rbNamed[1]->click();
        w->m_meProcTitle->setPlainText(w->m_edName->text());
        w->m_meResTitle->setPlainText(w->m_edName->text());
        // The expected total is the seat count of the opening sign-in.
        w->m_rbTotal[1]->click();
        w->m_cbKeyTask->setCurrentIndex(0);
        w->SaveProposal();
        ++made;
        // Waits until the list has grown to the number made so far and no new row is open, so the
        // next NewProposal finds the editor free. The comparison with made requires that no
        // proposal existed before this method.
        if (!plxmanual::WaitFor([made, w] { return g_ProposalOpt->Items.Count() == size_t(made) && w->NewRow() < 0; })) {
            why = std::string("the proposal editor did not save ") + p.Number;
            return false;
        }
    }
    w->hide();
    return true;
}

bool TSampleProject::RunSignIn(TCuSim& sim, std::string& why)
{
    TFRM_SignControl* w = FRM_SignControl;
    w->show();
    if (!plxmanual::WaitFor([w] { return w->m_cbKeyTask->count() > 0; }))
        return Fail(why, "the sign-in control window lists no key task");
    w->m_cbKeyTask->setCurrentIndex(0);
    TSignBySeatOpt::TLiveView live;
    // No key is sent until the live view expects all kSeats units; a key that arrived before the
    // task was running could be missed.
    if (w->StartKeySign() != 1
        || !plxmanual::WaitFor([&] { return g_SignBySeatOpt->LiveView(live) && live.Limit == kSeats; }))
        return Fail(why, "the key sign-in did not start");
    for (int unit = 1; unit <= kSeats; ++unit)
        if (!Absent(unit))
            sim.SendSignKey(unit);
    // Holds only if Absent is true for exactly kAbsent of the units 1 to kSeats. If the two
    // disagree, this wait runs to its deadline.
    if (!plxmanual::WaitFor([&] { return g_SignBySeatOpt->LiveView(live) && live.Signed == kSeats - kAbsent; }))
        return Fail(why, "the units' sign-in keys were not all counted");
    std::string running;
    if (w->EndKeySign() != 1
        || !plxmanual::WaitFor([&] { return g_SignBySeatOpt->FindRunningTask(running) < 0; }))
        return Fail(why, "the key sign-in did not end");
    // Saving comes after the end of the task. The wait that follows lasts until no task has
    // details left to save, so the vote does not start on unsaved sign-ins.
    w->SaveProgress();
    std::string pending;
    if (!plxmanual::WaitFor([&] { return g_SignBySeatOpt->FindTaskWithDetails(pending) < 0; }))
        return Fail(why, "the sign-in details were not saved");
    w->hide();
    return true;
}

bool TSampleProject::RunRemoteSignIn(std::string& why)
{
    // The presidium checks in by hand while the remote task runs; it is
    // left running, as during a meeting.
    TFRM_SignControl* w = FRM_SignControl;
    w->show();
    w->SelectRemoteMode();
    if (!plxmanual::WaitFor([w] { return w->m_cbRemoteTask->count() > 0; }))
        return Fail(why, "the sign-in control window lists no remote task");
    w->m_cbRemoteTask->setCurrentIndex(0);
    std::string running;
    if (w->StartRemoteSign() != 1
        || !plxmanual::WaitFor([&] { return g_SignByMemOpt->RunningTaskId(running) > 0; }))
        return Fail(why, "the remote sign-in did not start");
    if (w->SupplementRemoteSign() != 1
        || !plxmanual::WaitFor([] { return FRM_HandleSign->List()->RowCount() == kChairmen; }))
        return Fail(why, "the manual sign-in window did not list the task's delegates");
    // Five of them sign in; a sign-in the window could not record leaves
    // its delegate in the list, and the operator signs him in again.
    int presidium = 0, others = 0;   // the presidium's background kind is 1
    auto recorded = [&] {
        return g_SignByMemOpt->CountKind12Signed(presidium, others) > 0 && presidium == kChairmen - 3;
    };
    // Each attempt ticks all but the last three rows. With eight delegates listed, rows 0 to 4 are
    // ticked; if one of those sign-ins is lost, four remain and the next attempt ticks row 0
    // alone. Three delegates thus stay absent however many attempts are needed.
    for (int attempt = 0; attempt < 3 && !recorded(); ++attempt) {
        const int waiting = FRM_HandleSign->List()->RowCount();
        for (int row = 0; row < waiting && row < waiting - 3; ++row)
            FRM_HandleSign->List()->SetChecked(row, true);
        FRM_HandleSign->SignChecked();
        plxmanual::WaitFor(recorded, 10000);
    }
    if (!recorded())
        return Fail(why, "the manual sign-ins were not recorded");
    FRM_HandleSign->hide();
    // Puts the shared sign-in window back into key mode before it is hidden; the remote task
    // itself goes on.
    w->SelectKeyMode();
    w->hide();
    return true;
}

// The key each unit presses: most are for, some against, a few abstain.
int TSampleProject::VoteKey(int unit)
{
    // This test comes first and so wins where both apply: unit 124 leaves 3 when divided by 11 and
    // 7 when divided by 13, and presses key 3. Otherwise unit 7 presses 2 and unit 1 presses 1.
    if (unit % 11 == 3)
        return 3;
    return unit % 13 == 7 ? 2 : 1;
}

bool TSampleProject::RunVote(TCuSim& sim, std::string& why)
{
    TFRM_VoteControl* w = FRM_VoteControl;
    w->show();
    if (!plxmanual::WaitFor([w] { return w->m_lvProposals->RowCount() > 0; }))
        return Fail(why, "the vote control window lists no proposal");
    // Only the first row is put to the vote; the other proposals stay as AddProposals left them.
    w->m_lvProposals->Select(0);
    if (w->StartVote() != 1 || !plxmanual::WaitFor([] { return g_ProposalOpt->VoteOpen(); }))
        return Fail(why, "the vote did not start");
    std::uint32_t tallies[5] = {};
    // Fetches the tallies afresh at each call and adds up all five, so the wait depends on how
    // many keys have arrived and not on which keys they were.
    auto counted = [&] {
        g_ProposalOpt->GetTallies(tallies);
        return tallies[0] + tallies[1] + tallies[2] + tallies[3] + tallies[4];
    };
    for (int unit = 1; unit <= kSeats; ++unit)
        if (!Absent(unit))
            sim.SendVoteKey(unit, VoteKey(unit));
    if (!plxmanual::WaitFor([&] { return counted() == kSeats - kAbsent; }))
        return Fail(why, "the units' vote keys were not all counted");
    std::string running;
    // The vote is ended only after every key has been counted, and its details are saved only once
    // no proposal is running.
    if (w->EndVote() != 1 || !plxmanual::WaitFor([&] { return g_ProposalOpt->FindRunningProposal(running) < 0; }))
        return Fail(why, "the vote did not end");
    w->SaveProgress();
    std::string pending;
    if (!plxmanual::WaitFor([&] { return g_ProposalOpt->FindProposalWithDetails(pending) < 0; }))
        return Fail(why, "the vote details were not saved");
    w->hide();
    return true;
}

bool TSampleProject::RunMicrophones(TCuSim& sim, std::string& why)
{
    // The chairmen's units are the central unit's chairman units.
    std::vector<int> chairs;
    for (int unit = 1; unit <= kChairmen; ++unit)
        chairs.push_back(unit);
    // The simulated unit gets its chairmen and its microphone desk before the window is shown and
    // waits for the unit's settings.
    sim.SetChairUnits(chairs);
    sim.SetMicDesk(true);
    TFRM_MicControl* w = FRM_MicControl;
    w->show();
    if (!plxmanual::WaitFor([w] { return w->m_cbAgenda->count() > 0 && w->m_MaxCount > 0; }))
        return Fail(why, "the microphone control window did not learn the central unit's settings");
    w->m_cbAgenda->setCurrentIndex(0);
    // Called directly because Qt sends no index change signal when the combo box already stands at
    // 0.
    w->AgendaChange(0);
    // Two delegates speak and two more wait for their turn. Every settings
    // report resets the window's desk, and the program asks for the
    // settings again whenever its link to the unit comes back (on a busy
    // machine a poll can go unanswered), so the desk is set and the keys
    // pressed again until the window holds them.
    for (int attempt = 0; attempt < 4; ++attempt)
        if (SpeakAtTheDesk(sim))
            break;
    // The outcome is read from the window itself, whether the loop ended with a success or used up
    // its attempts.
    if (w->SpeakingCount() != 2 || w->WaitingCount() != 2)
        return Fail(why, "the microphone control window does not show two speakers and two waiting");
    w->hide();
    return true;
}

bool TSampleProject::SpeakAtTheDesk(TCuSim& sim)
{
    TFRM_MicControl* w = FRM_MicControl;
    // NORMAL mode with two microphones open at most, set as the operator
    // sets them; the unit's echo is its report and turns every microphone
    // off.
    w->ModeRadioPress(plxmic::kNormal);
    // The argument is the position of the radio button, not the number of microphones: position 1
    // stands for two, which the check of m_MaxCount below confirms.
    w->MaxRadioPress(1);
    // The keys are pressed only when every report is in: nothing left to
    // send, nothing left to handle.
    auto quiet = [] { return g_ComConOpt->QueuedCells().empty() && g_MsgCon->Count() == 0; };
    // Both queues must be found empty three times in a row, with a pause before each look. A
    // single busy look sets the count back to 0, since a reply may still be on its way while the
    // queues are empty for a moment.
    for (int settled = 0; settled < 3;) {
        plxmanual::Pause(300);
        settled = quiet() ? settled + 1 : 0;
    }
    // A desk with another mode or limit, or with microphones still on or waiting, would spoil the
    // counts below. Returning false lets RunMicrophones start again from the settings.
    if (w->m_Mode != plxmic::kNormal || w->m_MaxCount != 2 || w->SpeakingCount() + w->WaitingCount() != 0)
        return false;
    int speaking = 0, waiting = 0;
    for (int unit : kMicKeys) {
        if (!sim.PressMicKey(unit))
            return false;
        // The next key once the unit's report has reached the window.
        const int state = sim.MicState(unit);
        speaking += state == plxmic::kStateSpeaking;
        waiting += state == plxmic::kStateWaiting;
        if (!plxmanual::WaitFor([&] { return w->SpeakingCount() == speaking && w->WaitingCount() == waiting; },
                                10000))
            return false;
    }
    // A settings report that comes in late would clear the desk after the last key. The pause
    // gives it time to show, and the second count then fails and causes another attempt.
    plxmanual::Pause(1000);
    return w->SpeakingCount() == 2 && w->WaitingCount() == 2;
}
