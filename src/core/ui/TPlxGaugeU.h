#pragma once
// The progress gauge of the program's windows: a value between a minimum and
// a maximum, drawn as a bar with the percentage and a progress text. The
// value is kept as set, even beyond the maximum (the bar is then full); a
// maximum of 0 shows an empty bar, or a full one once the value reaches it.
#include <QProgressBar>

#include <string>

class TPlxGauge : public QProgressBar {
    Q_OBJECT
public:
    explicit TPlxGauge(QWidget* parent = nullptr);

    int Value() const { return m_Value; }
    int MinValue() const { return m_Min; }
    int MaxValue() const { return m_Max; }
    void SetValue(int v);
    void SetMinValue(int v);
    void SetMaxValue(int v);

    const std::string& ProgressText() const { return m_ProgressText; }
    void SetProgressText(const std::string& text);
    void SetShowPercent(bool on);
    void SetShowProgressText(bool on);

    // The whole-number percentage shown.
    int Percent() const;

    QString text() const override;

private:
    void Sync();

    int m_Value = 0;
    int m_Min = 0;
    int m_Max = 100;
    bool m_ShowPercent = true;
    bool m_ShowText = true;
    std::string m_ProgressText;
};
