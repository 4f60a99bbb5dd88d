/*
 * Sets up a centred spin box with two decimals and trims the text shown for its value: 12.90
 * appears as 12.9 and 12.00 as 12.
 */
#include "TNumberEditU.h"

#include <QLocale>

TNumberEdit::TNumberEdit(double minimum, double maximum, double value, QWidget* parent) : QDoubleSpinBox(parent)
{
    setDecimals(2);
    setRange(minimum, maximum);
    setValue(value);
    setAlignment(Qt::AlignCenter);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

QString TNumberEdit::textFromValue(double v) const
{
    // Whole numbers without ".00"; fractions as far as they go.
    QString t = QLocale::c().toString(v, 'f', decimals());
    // Zeros are cut only behind a decimal point, so 100 keeps its own.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}
