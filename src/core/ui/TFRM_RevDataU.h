#pragma once
// A plain test window: a memo the operator can type into, emptied by one
// button and saved to a text file by the other.
#include "TPlxFormU.h"

#include <string>

class QPlainTextEdit;
class QPushButton;

class TFRM_RevData : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_RevData(QWidget* parent = nullptr);
    ~TFRM_RevData() override;

    static constexpr int kClientW = 443;
    static constexpr int kClientH = 422;

    void Button1Click();
    // 1 saved (the memo is emptied), 0 cancelled, -1 the file could not be
    // written (reported; the memo keeps its lines).
    int Button2Click();
    // The file a chosen name is saved as: trimmed, ".txt" added unless the
    // name holds it already.
    static std::string SaveName(const std::string& chosen);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
