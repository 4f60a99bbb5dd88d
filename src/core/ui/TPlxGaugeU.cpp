/*
 * Keeps its own value and limits and gives the base QProgressBar only the percentage worked out
 * from them. The setters for value and limits go through Sync, while those for the text just
 * repaint, since text() builds its string afresh on each call.
 */
#include "TPlxGaugeU.h"

#include <algorithm>

TPlxGauge::TPlxGauge(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    Sync();
}

void TPlxGauge::SetValue(int v)
{
    m_Value = v;
    Sync();
}

void TPlxGauge::SetMinValue(int v)
{
    m_Min = v;
    Sync();
}

void TPlxGauge::SetMaxValue(int v)
{
    m_Max = v;
    Sync();
}

void TPlxGauge::SetProgressText(const std::string& text)
{
    m_ProgressText = text;
    update();
}

void TPlxGauge::SetShowPercent(bool on)
{
    m_ShowPercent = on;
    update();
}

void TPlxGauge::SetShowProgressText(bool on)
{
    m_ShowText = on;
    update();
}

int TPlxGauge::Percent() const
{
    const long span = long(m_Max) - long(m_Min);
    // Without a positive span there is nothing to divide by, so the gauge is either full or empty;
    // 0 of 0 counts as full.
    if (span <= 0)
        return m_Value >= m_Max ? 100 : 0;
    // For limits 10 and 50, a value of 25 gives 15 * 100 / 40 = 37, the fraction dropped.
    long v = std::clamp(long(m_Value), long(m_Min), long(m_Max)) - m_Min;
    return int(v * 100 / span);
}

void TPlxGauge::Sync()
{
    // The bar itself always runs 0..100 so that a zero span never turns it
    // into a busy indicator.
    setRange(0, 100);
    setValue(Percent());
    update();
}

QString TPlxGauge::text() const
{
    QString t;
    if (m_ShowText && !m_ProgressText.empty())
        t = QString::fromStdString(m_ProgressText);
    if (m_ShowPercent) {
        if (!t.isEmpty() && !t.endsWith(' '))
            t += ' ';
        t += QString::number(Percent()) + "%";
    }
    return t;
}
