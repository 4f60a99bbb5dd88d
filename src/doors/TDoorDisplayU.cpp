#include "TDoorDisplayU.h"

#include "TDoorInfoOptU.h"
#include "TFRM_MembersPhotoU.h"
#include "TLanguageU.h"
#include "TNaturalOrderU.h"
#include "TPendingStoreU.h"
#include "TSignByMemOptU.h"
#include "VaruU.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include <exception>
#include <map>
#include <utility>

using TS = TPendingStore;

namespace {
QString Q(const std::string& s)
{
    return QString::fromUtf8(s.data(), int(s.size()));
}

// The display's fonts: Arial at the sizes given in points, drawn at 96 dots
// per inch as the window shows them, and made smaller where a line of text
// would be taller than the room it has (the band's title line above its
// rule, the name strip below a photo), in either language.
QFont Arial(int points, int room)
{
    QFont f(QStringLiteral("Arial"));
    int px = points * 96 / 72;
    f.setPixelSize(px);
    while (px > 8 && QFontMetrics(f).height() > room)
        f.setPixelSize(--px);
    return f;
}

int BandTop(int i)
{
    return TDoorDisplay::kBand * i + 10;
}
}

// Door numbers (then names) as people count them: "Door2" before "Door10".
bool TDoorDisplay::NaturalLess(const std::string& a, const std::string& b)
{
    return plxorder::NaturalLess(a, b);
}

TDoorDisplay::TDoorDisplay() = default;

QImage& TDoorDisplay::Canvas()
{
    if (m_Bitmap.isNull()) {
        m_Bitmap = QImage(kWidth, kHeight, QImage::Format_RGB32);
        m_Bitmap.fill(Qt::white);
    }
    return m_Bitmap;
}

int TDoorDisplay::LoadDoors()
{
    try {
        TDoorInfoVector rows;
        const bool read = TDoorInfoOpt::ReadDoors(rows) >= 0;   // unreadable: no door shown
        if (!read)
            rows.clear();
        std::stable_sort(rows.begin(), rows.end(), [](const TOneDoorInfo& x, const TOneDoorInfo& y) {
            if (x.H001 != y.H001)
                return NaturalLess(x.H001, y.H001);
            return NaturalLess(x.H002, y.H002);
        });
        std::vector<TOneDoorMemTime> doors;
        for (const TOneDoorInfo& r : rows) {
            TOneDoorMemTime d;
            d.Door.CopyFrom(r);
            doors.push_back(std::move(d));
        }
        TOSMutexLock hold(m_Mutex);
        if (!hold.Held())
            return -1;
        m_Doors.swap(doors);
        m_Pictures = {};   // read anew with the next sign-ins
        return read ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TDoorDisplay::RefreshDoorSigns()
{
    m_RefreshAgain.store(true);
    if (m_Refreshing.exchange(true))
        return 1;   // the pass under way reads again
    int r = 1;
    for (;;) {
        m_RefreshAgain.store(false);
        r = RefreshOnce();
        if (!m_RefreshAgain.load()) {
            m_Refreshing.store(false);
            // One that came between the test and the release runs its own pass.
            if (!m_RefreshAgain.load() || m_Refreshing.exchange(true))
                break;
        }
    }
    return r;
}

int TDoorDisplay::RefreshOnce()
{
    try {
        std::string task;
        if (!g_SignByMemOpt || g_SignByMemOpt->RunningTaskId(task) <= 0 || TS::Trim(task).empty())
            return 0;
        struct TDoorSigns {
            int Count = 0;
            TMemTimeVector Members;
        };
        std::map<std::string, TDoorSigns> byDoor;
        const bool read = TS::ReadLocked([&] {
            // Every door's count, and its newest sign-ins with their delegates.
            TSqlQuery& c = TS::Statement(
                "select S18.S003 as S003, count(*) as N from S18 join D04 on S18.S002 = D04.D001 "
                "where S18.S001 = :S001 group by S18.S003");
            c.ParamByName("S001").SetString(task);
            c.Open();
            for (; !c.Eof(); c.Next())
                byDoor[c.FieldByName("S003").AsString()].Count = int(c.FieldByName("N").AsInt64());
            // The newest rows of each door are picked on the log alone; only
            // they are joined with their delegates (whose photos stay unread).
            // Each row's delegate is looked up by id, never the whole D04.
            TSqlQuery& q = TS::Statement(
                "select S.S003 as S003, S.S004 as S004, D04.D001 as D001, D04.D002 as D002, D04.D003 as D003, "
                "D04.D004 as D004, D04.D019 as D019, D04.D020 as D020 from (select S003, S004, S002, "
                "row_number() over (partition by S003 order by S004 desc, rowid desc) as K from S18 "
                "where S001 = :S001 and exists (select 1 from D04 where D04.D001 = S18.S002)) as S "
                "join D04 on S.S002 = D04.D001 "
                "where S.K <= :K order by S.S003, S.K");
            q.ParamByName("S001").SetString(task);
            q.ParamByName("K").SetInteger(kShown);
            q.Open();
            for (; !q.Eof(); q.Next()) {
                TOneMember m;
                m.D001 = q.FieldByName("D001").AsString();
                m.D002 = q.FieldByName("D002").AsString();
                m.D003 = q.FieldByName("D003").AsString();
                m.D004 = q.FieldByName("D004").AsString();
                m.D019 = q.FieldByName("D019").AsString();
                m.D020 = q.FieldByName("D020").AsString();
                const std::string door = q.FieldByName("S003").AsString();
                byDoor[door].Members.emplace_back(&m, door, q.FieldByName("S004").AsString());
            }
        });
        // The pictures, before the display lock (the stored photos are read
        // under the database lock).
        TPictures pictures;
        {
            TOSMutexLock hold(m_Mutex);
            if (!hold.Held())
                return -1;
            pictures = m_Pictures;
        }
        std::vector<const TOneMember*> members;
        for (const auto& [door, signs] : byDoor)
            for (const TOneMemTime& t : signs.Members)
                members.push_back(&t.Member);
        ReadPictures(members, pictures);
        if (!read)
            return -1;   // what is shown stays: it is what the file held when last read
        TOSMutexLock hold(m_Mutex);
        if (!hold.Held())
            return -1;
        std::swap(m_Pictures, pictures);   // the old ones go after the lock
        // The first door of a number takes its sign-ins; a blank or unknown
        // number shows nowhere. The online flags stay as they are now.
        std::map<std::string, bool> given;
        for (TOneDoorMemTime& d : m_Doors) {
            d.SignCount = 0;
            d.Members.clear();
            const std::string number = d.Door.H001;
            if (TS::Trim(number).empty() || given[number])
                continue;
            given[number] = true;
            auto it = byDoor.find(number);
            if (it == byDoor.end())
                continue;
            d.SignCount = it->second.Count;
            d.Members = it->second.Members;
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TDoorDisplay::ReadPictures(const std::vector<const TOneMember*>& members, TPictures& pictures)
{
    std::map<std::string, TPicture> byMember;
    for (const TOneMember* m : members) {
        if (byMember.count(m->D001))
            continue;
        auto it = pictures.ByMember.find(m->D001);
        if (it != pictures.ByMember.end() && it->second.PhotoName == m->D020 && it->second.Sex == m->D003) {
            byMember.emplace(m->D001, it->second);
            continue;
        }
        const QImage img = TFRM_MembersPhoto::PhotoOrDefault(*m, g_PhotoPath, g_AppPath, nullptr, &pictures.Defaults);
        byMember.emplace(m->D001, TPicture{m->D020, m->D003, img});
    }
    pictures.ByMember.swap(byMember);
}

int TDoorDisplay::SetOnlineFlags(const std::function<bool(const std::string&)>& connected)
{
    try {
        TOSMutexLock hold(m_Mutex);
        if (!hold.Held())
            return 1;
        for (TOneDoorMemTime& d : m_Doors)
            d.Online = 0;
        for (TOneDoorMemTime& d : m_Doors)
            d.Online = connected && connected(d.Door.H003) ? 1 : 0;
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- drawing --------------------------------------------------------------------

int TDoorDisplay::Redraw()
{
    try {
        TOSMutexLock hold(m_Mutex);
        if (!hold.Held())
            return -1;
        // Without doors the picture stays white; it is not made until there
        // is something to draw.
        if (m_Doors.empty() && m_Bitmap.isNull())
            return 1;
        Canvas().fill(Qt::white);
        QPainter p(&m_Bitmap);
        for (int i = 0; i < int(m_Doors.size()); ++i) {
            if (BandTop(i) >= kHeight)
                break;   // below the bitmap: not seen
            DrawBand(p, i, m_Doors[size_t(i)]);
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TDoorDisplay::DrawOnlineLamps()
{
    try {
        TOSMutexLock hold(m_Mutex);
        if (!hold.Held())
            return -1;
        if (m_Doors.empty())
            return 1;
        QPainter p(&Canvas());
        for (int i = 0; i < int(m_Doors.size()) && BandTop(i) < kHeight; ++i)
            DrawLamp(p, i, m_Doors[size_t(i)]);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TDoorDisplay::DrawLamp(QPainter& p, int i, const TOneDoorMemTime& d)
{
    p.save();
    const int top = BandTop(i);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(d.Online == 1 ? QColor(0, 255, 0) : QColor(255, 0, 0));
    p.drawRect(QRect(QPoint(11, top + 1), QPoint(29, top + 19)));
    p.restore();
}

void TDoorDisplay::DrawBand(QPainter& p, int i, const TOneDoorMemTime& d)
{
    const int top = BandTop(i);
    DrawLamp(p, i, d);
    p.save();
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.drawLine(10, top + 22, 1014, top + 22);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawLine(10, top + 168, 1014, top + 168);
    p.setPen(Qt::black);
    const QFont f = Arial(16, 21);
    p.setFont(f);
    const QFontMetrics fm(f);
    // The name ends before the count, which begins at 240.
    const QString name = fm.elidedText(Q(d.Door.H002), Qt::ElideRight, 240 - 40 - 8);
    p.drawText(QPoint(40, top + fm.ascent()), name);
    const std::string label = g_Language ? g_Language->TDoorDisplay_Text1 : std::string("已签到:");
    p.drawText(QPoint(240, top + fm.ascent()), Q(label) + QString::number(d.SignCount));
    p.restore();
    for (int k = 0; k < kShown && k < int(d.Members.size()); ++k) {
        const int left = 10 + 107 * k;
        DrawMember(p, QRect(QPoint(left, top + 25), QPoint(left + 102, top + 167)), d.Members[size_t(k)]);
    }
}

void TDoorDisplay::DrawMember(QPainter& p, const QRect& cell, const TOneMemTime& m)
{
    p.save();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0, 255, 0));
    p.drawRect(cell.adjusted(0, 0, -1, -1));
    auto it = m_Pictures.ByMember.find(m.Member.D001);
    if (it != m_Pictures.ByMember.end() && !it->second.Image.isNull())
        p.drawImage(QRect(QPoint(cell.left() + 1, cell.top() + 1), QPoint(cell.right() - 1, cell.bottom() - 20)),
                    it->second.Image);
    const QFont f = Arial(14, 19);
    p.setFont(f);
    p.setPen(Qt::black);
    const QFontMetrics fm(f);
    // A name wider than the cell is shortened to it, so that it never runs
    // into the next cell.
    const QString name = fm.elidedText(Q(m.Member.D002), Qt::ElideRight, cell.width() - 4);
    const int w = fm.horizontalAdvance(name);
    p.drawText(QPoint(cell.left() + (cell.width() - w) / 2, cell.bottom() - 20 + fm.ascent()), name);
    p.restore();
}

void TDoorDisplay::Paint(QPainter& p, const QRect& rect)
{
    TOSMutexLock hold(m_Mutex);
    if (!hold.Held())
        return;
    if (m_Bitmap.isNull())
        p.fillRect(rect, Qt::white);
    else
        p.drawImage(rect, m_Bitmap, rect);
}

std::vector<TOneDoorMemTime> TDoorDisplay::Doors()
{
    TOSMutexLock hold(m_Mutex);
    if (!hold.Held())
        return {};
    return m_Doors;
}

QImage TDoorDisplay::Bitmap()
{
    TOSMutexLock hold(m_Mutex);
    return Canvas().copy();
}
