#include "TMemSetArrangeU.h"

#include "TSeatWithMemOptU.h"

#include <QFontMetrics>

#include <algorithm>

TMemSetArrange::TMemSetArrange() = default;

TMemSetArrange::TMemSetArrange(const std::string& imagesDir) : TEditArrange(imagesDir)
{
}

int TMemSetArrange::SetAssignments(const TSeatWithMemVector& assignments)
{
    if (Lock() != 0)
        return 1;
    int r = 1;
    try {
        m_BySeat.clear();
        m_Assignments = assignments;
        for (size_t i = 0; i < m_Assignments.size(); ++i)
            m_BySeat.emplace(TSeatWithMemOpt::Key(m_Assignments[i].SeatId), i);
    } catch (...) {
        m_Assignments.clear();
        m_BySeat.clear();
        r = -1;
    }
    Unlock();
    return r;
}

int TMemSetArrange::HitTestSeat(int x, int y, std::string& seatId)
{
    if (Lock() != 0)
        return 1;
    int r = 1;
    try {
        const int at = SeatIndexAt(x, y);
        if (at >= 0)
            seatId = m_Seats[size_t(at)]->L001;
    } catch (...) {
        r = -1;
    }
    Unlock();
    return r;
}

std::string TMemSetArrange::CaptionText(const TOneSeat& seat) const
{
    const auto it = m_BySeat.find(TSeatWithMemOpt::Key(seat.L001));
    if (it == m_BySeat.end())
        return std::string();
    const std::string& name = m_Assignments[it->second].Member.D002;
    if (m_Bitmap.isNull())
        return name;
    // A name wider than its seat is cut at the seat's width, so that it
    // never runs over the seats beside it. Measured in the caption's font on
    // the picture it is drawn on.
    QFont font(QString::fromStdString(seat.L022));
    font.setPointSize(std::max(1, seat.L023));
    font.setBold(seat.L024 > 0);
    font.setItalic(seat.L025 > 0);
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(font, const_cast<QImage*>(&m_Bitmap));
    const QString text = QString::fromStdString(name);
    const int room = std::max(0, seat.L015 - 2);
    if (fm.horizontalAdvance(text) <= room)
        return name;
    return fm.elidedText(text, Qt::ElideRight, room).toStdString();
}
