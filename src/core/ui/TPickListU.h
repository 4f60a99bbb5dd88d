#pragma once
// A pick list (a combo box of stored entries, such as a seat source) that is
// filled again when its store reloads: each item carries its entry's
// identity, and the entry chosen before stays chosen while it is still
// listed, so that an entry being typed keeps what the operator chose.
#include <string>
#include <utility>
#include <vector>

class QComboBox;

namespace plxui {
class TPickList {
public:
    // One item: the entry's identity and the text shown.
    using TItem = std::pair<std::string, std::string>;

    // Fills box with items; the entry chosen before (by identity) is chosen
    // again, none when it left the list or none was chosen.
    static void Refill(QComboBox* box, const std::vector<TItem>& items);
    // The identity of the chosen entry ("" for none).
    static std::string ChosenKey(const QComboBox* box);
    // Chooses the entry with this identity (none when it is not listed).
    static void Choose(QComboBox* box, const std::string& key);
};
}
