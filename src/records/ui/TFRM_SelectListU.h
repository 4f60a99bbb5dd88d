#pragma once
// The pick-list editor: a small modal dialog in which the operator edits the
// three pick lists that the delegate editor offers in its drop-downs
// (delegations, ethnic groups, languages). Each list is a setting of
// config.ini (section EditList: DeputationPath, NationPath, LanguagePath)
// holding its items in order, every item followed by a comma. The dialog
// shows one list at a time, one item a line; OK writes all three lists,
// Cancel leaves them.
#include "TPlxFormU.h"

#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TFRM_SelectList : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_SelectList(QWidget* parent = nullptr);
    ~TFRM_SelectList() override;

    // The items of a pick-list text: split at every comma, items not
    // trimmed, an empty item between two commas kept, the comma that ends
    // the list adding nothing.
    static std::vector<std::string> SplitItems(const std::string& text);
    // The pick-list text of items: every item followed by a comma.
    static std::string JoinItems(const std::vector<std::string>& items);
    // The lines of a text box (a final line break adds no line; an empty
    // box has none) and the reverse.
    static std::vector<std::string> MemoLines(const QPlainTextEdit* memo);
    static void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines);

    int ApplySkin();
    int ApplyCaptions();
    // Fills a text box with the items of a pick-list text; 1, or -1.
    int FillMemo(QPlainTextEdit* memo, const std::string& text);
    // Shows the text box of the list picked in the list box.
    void ListBoxClick();
    // OK: writes the three lists and closes; Cancel: closes.
    void OkClick();
    void CancelClick();
    // Shows the dialog modally; returns when it has closed.
    void ShowModal();

    // 1 after Cancel, 0 after OK (0 before any use).
    unsigned char Cancelled = 0;

    QGroupBox* bsSkinGroupBox1 = nullptr;
    QLabel* bsSkinStdLabel1 = nullptr;
    QLabel* bsSkinStdLabel2 = nullptr;
    QListWidget* bsSkinListBox1 = nullptr;
    QWidget* bsSkinPanel1 = nullptr;
    QPlainTextEdit* Memo0 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int BuildControls();
    void FormShow();
};
