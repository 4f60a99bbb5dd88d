#pragma once
// The base of the sign-in dialogs that act on ticked rows of a list: the
// manual sign-in by delegate, the supplementary sign-in by seat and the
// controlled sign-in. A group box along the top holds a report list with a
// tick box per row; below it an action button and a cancel button; the
// list's popup menu ticks every row, clears every tick and runs the action
// on the selected row alone.
//
// A derived window gives its texts, columns and row images, and the two
// actions (ActOnChecked, ActOnSelected). Closing only hides the window.
#include "TPlxFormU.h"
#include "TWndRegistryU.h"

#include <QIcon>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QPushButton;
class TFRM_MemberGupListView;
class TLanguage;

class TCheckListDlg : public TPlxForm {
    Q_OBJECT
public:
    using TText = std::string TLanguage::*;
    struct TColumn {
        TText Caption;
        int Width;
    };
    struct TDef {
        TWndId Id = W_Count;
        int ClientWidth = 0;
        int ClientHeight = 476;
        TText Caption = nullptr;      const char* CaptionDefault = "";
        TText Group = nullptr;        const char* GroupDefault = "";
        TText Action = nullptr;       const char* ActionDefault = "";
        TText Cancel = nullptr;       const char* CancelDefault = "";
        TText TickAll = nullptr;      const char* TickAllDefault = "";
        TText UntickAll = nullptr;    const char* UntickAllDefault = "";
        TText ActSelected = nullptr;  const char* ActSelectedDefault = "";
        std::vector<TColumn> Columns;
        std::vector<std::string> Images;   // files of the Images folder
    };

    explicit TCheckListDlg(const TDef& def, QWidget* parent = nullptr);
    ~TCheckListDlg() override;

    // The action button and the popup's third item.
    virtual int ActOnChecked() = 0;
    virtual int ActOnSelected() = 0;
    int CheckAll();
    int UncheckAll();

    TFRM_MemberGupListView* List() const { return m_List; }
    QGroupBox* Group() const { return m_Group; }
    QPushButton* ActionButton() const { return m_BtnAction; }
    QPushButton* CancelButton() const { return m_BtnCancel; }
    QAction* ActSelectedItem() const { return m_ActSelected; }
    const TDef& Def() const { return m_Def; }

    // The language text of a key, or the default when the text is empty.
    static std::string Text(TText key, const char* def);

    // How these dialogs and the sign-in control window show a window
    // modally; tests replace it so that no modal loop blocks them.
    static std::function<void(QWidget*)> ShowModalFn;

protected:
    // Fits the columns after a refill.
    void ListFilled();

private:
    void BuildControls();
    void SetCaptions();

    TDef m_Def;
    QGroupBox* m_Group = nullptr;
    TFRM_MemberGupListView* m_List = nullptr;
    QPushButton* m_BtnAction = nullptr;
    QPushButton* m_BtnCancel = nullptr;
    QAction* m_ActSelected = nullptr;
};
