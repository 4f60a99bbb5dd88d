#pragma once
// What the two sign-in settings windows (key tasks by seat, remote tasks by
// delegate) have in common: the task list with its buttons, the editors of
// a task's display columns (style, six colour swatches, three count
// captions, title and text fonts, the title text) and the swatch colours.
// Both kinds of task are TOneSign records with the same column meanings;
// each window keeps its own layout, store, seats or delegates, codes and the
// columns only it edits.
#include "TEditRowsU.h"
#include "TFormTextU.h"
#include "TOneSignU.h"
#include "TPlxFormU.h"
#include "TRecordListU.h"
#include "TSavedEntryU.h"

#include <QColor>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QFontComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTextEdit;
class QVBoxLayout;
class TFRM_MemberGupListView;
class TRollGroup;

class TSignTaskSetForm : public TPlxForm {
public:
    using TPlxForm::TPlxForm;

    // The modes: browse, new (a placeholder row at the end of the task
    // list, m_NewRow) and edit (the row m_EditRow).
    virtual void SetBrowseMode() = 0;
    virtual void SetNewMode() = 0;
    virtual void SetEditMode() = 0;

    // The task operations that the task list and its buttons call.
    virtual int OnTaskClick() = 0;
    virtual int NewTask() = 0;
    virtual int EditTask() = 0;
    virtual int DeleteTask() = 0;

    // The colour of a swatch (0..5: background, title, text, expected,
    // arrived, absent) as a stored colour (0x00BBGGRR).
    int SwatchColour(int swatch) const;
    void PaintSwatch(int swatch, int colour);

    // The id of the selected task row ("" when none, or the new-task row).
    std::string SelectedTaskId() const;
    // I001 of the agenda item at a combo position ("" for none).
    std::string AgendaIdAt(int pos) const;
    // The position of the agenda item with this I001 (-1 for none).
    static int AgendaIndexOf(const std::string& agendaId);

    int m_NewRow = -1;
    int m_EditRow = -1;
    // The editing states' steps, on m_lvTasks, m_NewRow and m_EditRow.
    plxui::TEditRows<TFRM_MemberGupListView> m_Rows{m_lvTasks, m_NewRow, m_EditRow};
    // The task just saved, selected and shown once the reloaded list holds it.
    plxui::TSavedEntry m_Saved;

    // left column
    QScrollArea* m_LeftPanel = nullptr;
    QGroupBox* m_grpTasks = nullptr;
    TFRM_MemberGupListView* m_lvTasks = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnEdit = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnCancel = nullptr;
    TRollGroup* m_grpBasic = nullptr;
    QLabel* m_lblNumber = nullptr;
    QLineEdit* m_edNumber = nullptr;
    QLabel* m_lblName = nullptr;
    QLineEdit* m_edName = nullptr;
    TRollGroup* m_grpStyle = nullptr;
    QRadioButton* m_rbText = nullptr;
    QRadioButton* m_rbPie = nullptr;
    QRadioButton* m_rbBar = nullptr;
    TRollGroup* m_grpColours = nullptr;
    QFrame* m_Swatch[6] = {};
    QPushButton* m_btnColour[6] = {};
    TRollGroup* m_grpCaptions = nullptr;
    TRollGroup* m_grpTitleFont = nullptr;
    QLabel* m_lblTitleFont = nullptr;
    QFontComboBox* m_cbTitleFont = nullptr;
    QLabel* m_lblTitleSize = nullptr;
    QSpinBox* m_neTitleSize = nullptr;
    QCheckBox* m_ckTitleBold = nullptr;
    TRollGroup* m_grpTextFont = nullptr;
    QLabel* m_lblTextFont = nullptr;
    QFontComboBox* m_cbTextFont = nullptr;
    QLabel* m_lblTextSize = nullptr;
    QSpinBox* m_neTextSize = nullptr;
    QCheckBox* m_ckTextBold = nullptr;
    // middle column
    QGroupBox* m_grpTitle = nullptr;
    QTextEdit* m_meTitle = nullptr;
    QPushButton* m_btnSave = nullptr;

protected:
    // The edit of a count caption (0 expected, 1 arrived, 2 absent).
    virtual QLineEdit* CaptionEdit(int i) const = 0;

    // The six swatches with their first colours, owned by the window until
    // the layout places them.
    void MakeSwatches();
    // Has `choose` pick a swatch's colour: 1 painted, 0 cancelled or no
    // such swatch.
    int ChooseSwatch(int swatch, const std::function<bool(QColor&)>& choose);
    // A task's display columns into the editors: style, colours, captions,
    // fonts, title text and bold flags.
    void ShowDisplayColumns(const TOneSign& t);
    // The task the editors describe; the columns the editors do not hold
    // come from the window.
    TOneSign TaskFromDisplay(const std::string& number, const std::string& name, int state,
                             const std::string& agendaId, int notBySeat, int expected, int signedCount) const;
    // The left column: a scrolled panel (m_LeftPanel) whose content stacks
    // the groups one under the other; answers that stack.
    QVBoxLayout* BuildLeftPanel();
    // The task list group (m_grpTasks, as high as its title, list and
    // buttons need: m_lvTasks listH high, with columns of their captions and
    // design widths; the new, edit, delete and cancel buttons under it,
    // cancel calling cancel), added to stack.
    // Answers the buttons' row.
    QHBoxLayout* BuildTaskGroup(QWidget* content, QVBoxLayout* stack, int listH,
                                const std::vector<std::pair<const char*, int>>& columns,
                                const std::function<void()>& cancel);
    // The title group (m_grpTitle) with its editor (m_meTitle): Song font,
    // no wrapping, every line centred as the projection page shows it.
    void BuildTitleEditor();
    // A rolled-up group of a font, its size and a bold box, added to stack.
    // fitFamily: the font box as wide as its family's name needs (120 to
    // 200 pixels) and the size centred; else a font box 140 wide.
    TRollGroup* AddFontGroup(QWidget* content, QVBoxLayout* stack, const char* title, QLabel*& lblFont,
                             const char* fontText, QFontComboBox*& font, QLabel*& lblSize, const char* sizeText,
                             QSpinBox*& size, int sizeValue, QCheckBox*& bold, bool fitFamily);
    // New: the placeholder row (caption, blank columns) selected; the
    // number, name and title emptied, since a new task takes the shown one's
    // other settings but never what names it; the task's own list (its seats
    // or delegates, details) empty, as the new task has none yet. more runs
    // before the new mode is set. 1 started, 0 while an entry is pending.
    int BeginNewTask(const std::string& caption, const std::vector<std::string>& blanks,
                     TFRM_MemberGupListView* details, const std::function<void()>& more);
    // Edit mode for the selected task: 1 started, 0 while a new task is
    // entered or, after the warning `noSelection`, when no row is selected.
    int StartEditTask(plxui::TText noSelection);
    // Has the operator drop a pending new or edited entry: 1 dropped (or
    // none pending) and back in browse mode, 0 the operator keeps it.
    int DropPendingEntry();
    // Every count caption filled; else the warning for the first empty one.
    bool CaptionsFilled() const;
    // The task list shows rows (the store's tasks in their order); a
    // placeholder row being entered stays at the end (and selected), made
    // again as placeholder. When it holds the task just saved, that row is
    // selected, ticked and shown as a click shows it.
    void ShowTaskRows(const std::vector<plxui::TRowText>& rows, const plxui::TRowText& placeholder);
    // A row click: 1 when the row's task is to be shown; 0 for no row, the
    // pending entry's row, or when the operator keeps the pending entry
    // (dropPending answers as DropPendingEntry). The row clicked, not the
    // task saved last, is the one shown from now on.
    int MayShowClickedRow(int row, const std::function<int()>& dropPending);
    // The checks of the entered task before it is saved, in their order,
    // each with its warning: a number, for a new task one that taken does not
    // know, a name, what the window checks besides (more), the count captions.
    bool TaskEntryValid(const std::function<bool(const std::string& id)>& taken,
                        const std::function<bool()>& more = {}) const;
    // Hands the saved task to the store's pending list (inserts for a new
    // task, whose placeholder row goes; updates for an edited one) and puts
    // code; back in browse mode, the task remembered as the one to select
    // when the list is reloaded. 1 done, -1 when the list refused it.
    int QueueSavedTask(TRecordList<TOneSign>& pending, TOneSign task, int code);
    // Delete: true when nothing is pending, tasks are ticked (else a
    // notice) and the operator confirms.
    bool ConfirmDeleteTasks() const;
    // Copies of the stored tasks that the ticked rows name (by trimmed id).
    TSignVector TickedTasks(const TSignVector& stored) const;
    // After a delete was queued: the number and name emptied and the ticked
    // rows taken off the list.
    void DropDeletedRows();
    // The display style the radio buttons choose (1 text, 2 pie, 3 bar, 0 none).
    int ChosenStyle() const;
};
