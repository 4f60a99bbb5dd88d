#pragma once
// Measures every text a window shows against the space it gets: captions of
// labels, buttons, check and radio boxes, group boxes, the text of progress
// gauges, the headers of list views and the texts of their visible cells
// (with check box and icon), each in the font it is drawn with.
#include <string>
#include <vector>

class QWidget;

namespace plxtest {
// One line per text that does not fit ("QLabel 'User': needs 52, has 40"),
// and per visible control that lies outside its parent.
std::vector<std::string> TextFaults(QWidget* w);
// Adds a test failure for each fault, named after the window.
void ExpectTextsFit(QWidget* w, const std::string& name);
// Adds a test failure for each visible push button of the window whose
// caption stands on more than one line.
void ExpectButtonsOnOneLine(QWidget* w, const std::string& name);
}
