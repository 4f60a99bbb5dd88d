#pragma once
// A number edit with a minimum and a maximum that also takes fractions as
// typed (12.9), shown without a decimal point when the value is whole.
// Callers read Value() and cut it to an integer where the setting is one.
#include <QDoubleSpinBox>

class TNumberEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    TNumberEdit(double minimum, double maximum, double value, QWidget* parent = nullptr);

    // The value with its fraction dropped.
    int IntValue() const { return int(value()); }

protected:
    QString textFromValue(double v) const override;
};
