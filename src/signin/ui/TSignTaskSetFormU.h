#pragma once
// What the two sign-in settings windows (key tasks by seat, remote tasks by
// delegate) have in common: the task list with its buttons, the editors of
// a task's display columns (style, six colour swatches, three count
// captions, title and text fonts, the title text) and the swatch colours.
// Both kinds of task are TOneSign records with the same column meanings;
// each window keeps its own layout, store, seats or delegates, codes and the
// columns only it edits.
//
// The task list and the form are one entry list (plxui::TEntryList), made
// here for both windows: the form shows the highlighted task however the
// highlight moves, a tick only marks, Edit and Delete follow the one rule of
// every list window, and a task is known by its id (F001, the store's key).
// Modes: browse (no entry open), new (a placeholder row at the end of the
// list, kept through reloads) and edit (the shown task). The seat source is
// a pick list (plxui::TPickList) of the agenda items by I001, which keeps
// its choice through a reload of the agenda.
#include "TEditRowsU.h"
#include "TEntryListU.h"
#include "TFormTextU.h"
#include "TOneSignU.h"
#include "TPlxFormU.h"
#include "TRecordListU.h"

#include <QColor>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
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

class TSignTaskSetForm : public TPlxForm, public plxui::TEntryListOwner {
public:
    using TPlxForm::TPlxForm;

    // The looks of the modes: browse, new and edit. Each ends with the
    // entry list's UpdateActions (Edit and Delete are the list's).
    virtual void SetBrowseMode() = 0;
    virtual void SetNewMode() = 0;
    virtual void SetEditMode() = 0;

    // The task operations that the task list and its buttons call.
    // The form shows the highlighted task (as the list shows it by itself
    // whenever the highlight moves): 1 shown, 0 none.
    int OnTaskClick();
    virtual int NewTask() = 0;
    virtual int EditTask() = 0;
    // Delete of the ticked tasks (the entry list's Delete): 1 queued, 0
    // nothing done, -1 failed.
    int DeleteTask();
    // Has the operator drop an open entry: 1 dropped (or none open), the
    // form showing the highlighted task again; 0 kept.
    int DropPendingEntry();

    // The list's entries (plxui::TEntryListOwner).
    void ShowEntry(const QString& key) override;
    QString OpenEntry() const override { return m_Open; }
    bool DropOpenEntry() override;
    bool RemoveEntries(QStringList& keys) override;

    // The row of the new task's placeholder, and that of the task being
    // edited (-1: none).
    int NewRow() const;
    int EditRow() const;

    // The colour of a swatch (0..5: background, title, text, expected,
    // arrived, absent) as a stored colour (0x00BBGGRR).
    int SwatchColour(int swatch) const;
    void PaintSwatch(int swatch, int colour);

    // The id of the task the form shows ("" when none, or a new task).
    std::string SelectedTaskId() const;
    // The new-task row's caption.
    static std::string NewRowCaption();

    plxui::TEntryList* m_Entries = nullptr;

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
    // The seat source box (a pick list of the agenda items).
    virtual QComboBox* SeatSourceBox() const = 0;
    // The form shows the stored task with this id; "" empties what names a
    // task (number, name, title, seat source, its own list).
    virtual void ShowTask(const std::string& id) = 0;
    // Hands the tasks with these ids to the store's delete list and queues
    // its request: true when queued.
    virtual bool QueueTaskRemoval(const std::vector<std::string>& ids) = 0;
    // The notice when Delete finds nothing ticked.
    virtual plxui::TText NothingTicked() const = 0;

    // The entry list on the task list; the window's BuildControls calls it
    // once the task group (BuildTaskGroup) and the number edit are made.
    void MakeEntryList();
    // The agenda items into the seat source box; the item chosen stays
    // chosen while it is listed. 1, 0 when the agenda was not readable.
    int FillSeatSource();
    // The agenda item (I001) the seat source box has chosen ("" none).
    std::string ChosenSource() const;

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
    // cancel dropping the open entry), added to stack.
    // Answers the buttons' row.
    QHBoxLayout* BuildTaskGroup(QWidget* content, QVBoxLayout* stack, int listH,
                                const std::vector<std::pair<const char*, int>>& columns);
    // The title group (m_grpTitle) with its editor (m_meTitle): Song font,
    // no wrapping, every line centred as the projection page shows it.
    void BuildTitleEditor();
    // A rolled-up group of a font, its size and a bold box, added to stack.
    // fitFamily: the font box as wide as its family's name needs (120 to
    // 200 pixels) and the size centred; else a font box 140 wide.
    TRollGroup* AddFontGroup(QWidget* content, QVBoxLayout* stack, const char* title, QLabel*& lblFont,
                             const char* fontText, QFontComboBox*& font, QLabel*& lblSize, const char* sizeText,
                             QSpinBox*& size, int sizeValue, QCheckBox*& bold, bool fitFamily);
    // New: the placeholder row added and highlighted; the number, name and
    // title emptied, since a new task takes the shown one's other settings
    // but never what names it; the task's own list (its seats or delegates,
    // details) empty, as the new task has none yet. more runs before the new
    // mode is set. 1 started, 0 while an entry is open.
    int BeginNewTask(TFRM_MemberGupListView* details, const std::function<void()>& more);
    // Edit mode for the task the form shows: 1 started, 0 while an entry is
    // open or, after the warning `noSelection`, when no stored task is shown.
    int StartEditTask(plxui::TText noSelection);
    // Every count caption filled; else the warning for the first empty one.
    bool CaptionsFilled() const;
    // The task list shows rows (the store's tasks in their order, each known
    // by its id) through the entry list: the ticks, the highlight, the shown
    // task and a new task's placeholder row stay; the task just saved is
    // highlighted and shown once the list holds it.
    void ShowTaskRows(const std::vector<plxui::TRowText>& rows);
    // The checks of the entered task before it is saved, in their order,
    // each with its warning: a number, for a new task one that taken does not
    // know, a name, what the window checks besides (more), the count captions.
    bool TaskEntryValid(const std::function<bool(const std::string& id)>& taken,
                        const std::function<bool()>& more = {}) const;
    // Hands the saved task to the store's pending list (inserts for a new
    // task, whose placeholder row goes; updates for an edited one) and puts
    // code; back in browse mode, the task to be highlighted and shown once
    // the list is reloaded. 1 done, -1 when the list refused it.
    int QueueSavedTask(TRecordList<TOneSign>& pending, TOneSign task, int code);
    // Copies of the stored tasks with these ids.
    static TSignVector TasksWithIds(const TSignVector& stored, const std::vector<std::string>& ids);
    // The display style the radio buttons choose (1 text, 2 pie, 3 bar, 0 none).
    int ChosenStyle() const;

    // The entry open in the form: "" none, TEntryList::NewKey() a new task,
    // else the id of the task being edited.
    QString m_Open;
};
