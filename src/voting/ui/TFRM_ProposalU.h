#pragma once
// The proposal editor: the list of every proposal with its state, and a form
// with every setting of one proposal (number and name, seat source, type,
// counting, the process and result displays, the expected total's source,
// the proposal's own projection page and the pass rule).
//
// The window never writes the database: a save or a deletion puts a copy of
// a record into a pending list of the proposal store and queues the store's
// request; the worker's reply (a window message) brings the message box and
// the reload of the list.
//
// The list and the form are one entry list (plxui::TEntryList): the form
// shows the highlighted proposal however the highlight moves, a tick only
// marks, Edit and Delete follow the one rule of every list window, and a
// proposal is known by its number (the store's key). Modes: browse (no
// entry open), new (the placeholder row at the end of the list, kept
// through reloads) and edit (the shown proposal). Whether a save adds or
// edits follows from the open entry, never from a row's caption. The
// store's edit keeps a proposal's state and tallies as they are stored, so
// a vote started or ended while the editor was open is not undone by its
// save. The seat source and the two task boxes are pick lists
// (plxui::TPickList) that keep their choice through a reload of their
// stores.
//
// The proposal's projection page lives in the full view while the form is
// in use: showing a proposal loads it there, New clears it, Save takes it.
//
// Layout here; the operations in TFRM_ProposalActionsU.cpp.
#include "TEntryListU.h"
#include "TOneProposalU.h"
#include "TPlxFormU.h"
#include "TWndRegistryU.h"

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class TGrowAnchors;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTextEdit;
class TColorSwatch;
class TFRM_MemberGupListView;
class TNumberEdit;
class TRollGroup;

class TFRM_Proposal : public TPlxForm, public plxui::TEntryListOwner {
    Q_OBJECT
public:
    explicit TFRM_Proposal(QWidget* parent = nullptr);
    ~TFRM_Proposal() override;

    // The swatches, in the order of their colour buttons.
    enum TSwatchId {
        swProcBack, swProcTitle, swProcText, swExpected, swPressed, swNotPressed,
        swResBack, swResTitle, swResText, swKey1, swKey2, swKey3, swKey4, swKey5, swNoPress,
        swCount
    };

    int BuildControls();
    bool SetCaptions();
    int RefreshList();
    int FillAgendaCombo();
    int FillKeyTaskCombo();
    int FillRemoteTaskCombo();
    int EnterBrowseMode();
    int EnterNewMode();
    int EnterEditMode();

    // --- operations (TFRM_ProposalActionsU.cpp) ------------------------------
    // The form shows the proposal with this number (none: the form empty).
    int ShowProposal(const std::string& number);
    int ShowKeyCaptions(int type);
    int NewProposal();
    // Opens the shown proposal for editing: 0 with none shown (a warning) or
    // while an entry is open.
    int EditProposal();
    // Has the operator drop an open entry: 1 dropped (or none open), the
    // form showing the highlighted proposal again; 0 kept.
    int CancelEditing();
    int SaveProposal();
    // Delete of the ticked proposals (the entry list's Delete): 1 queued, 0
    // nothing done (nothing ticked, the question refused, a running vote
    // among them), -1 failed.
    int DeleteProposal();
    int PickColour(int swatch);
    int PaintSwatch(int swatch, int colour);
    int EditProjectionPage();
    int OutputProjectionPage();
    // The form shows the highlighted proposal (as the list shows it by
    // itself whenever the highlight moves): 1 shown, 0 none.
    int OnListClick();

    // The list's entries (plxui::TEntryListOwner).
    void ShowEntry(const QString& key) override;
    QString OpenEntry() const override { return m_Open; }
    bool DropOpenEntry() override;
    bool RemoveEntries(QStringList& keys) override;

    // The row of the new proposal's placeholder, and that of the proposal
    // being edited (-1: none).
    int NewRow() const;
    int EditRow() const;

    // The proposal the form describes (state and tallies as given).
    TOneProposal ProposalFromForm() const;
    int SwatchColour(int swatch) const;
    static std::string PlaceholderCaption();

    plxui::TEntryList* m_Entries = nullptr;
    int m_CapturedState = 1;
    int m_CapturedTallies[5] = {0, 0, 0, 0, 0};

    // left column
    QScrollArea* m_LeftColumn = nullptr;
    QGroupBox* m_grpList = nullptr;
    TFRM_MemberGupListView* m_lvProposals = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnEdit = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QGroupBox* m_grpBasic = nullptr;
    QLabel* m_lblNumber = nullptr;
    QLineEdit* m_edNumber = nullptr;
    QLabel* m_lblName = nullptr;
    QLineEdit* m_edName = nullptr;
    QLabel* m_lblSeatSource = nullptr;
    QComboBox* m_cbSeatSource = nullptr;
    QGroupBox* m_grpType = nullptr;
    std::vector<QRadioButton*> m_rbType;          // E005 0..2
    QGroupBox* m_grpNamed = nullptr;
    std::vector<QRadioButton*> m_rbNamed;         // E006
    QGroupBox* m_grpCounting = nullptr;
    std::vector<QRadioButton*> m_rbCounting;      // E007
    QGroupBox* m_grpMode = nullptr;
    std::vector<QRadioButton*> m_rbMode;          // E008
    QGroupBox* m_grpResultShow = nullptr;
    std::vector<QRadioButton*> m_rbResultShow;    // E066

    // middle column
    QScrollArea* m_MiddleColumn = nullptr;
    TRollGroup* m_grpProcTitle = nullptr;
    QTextEdit* m_meProcTitle = nullptr;
    TRollGroup* m_grpProcStyle = nullptr;
    std::vector<QRadioButton*> m_rbProcStyle;     // E010
    TRollGroup* m_grpProcColours = nullptr;
    TRollGroup* m_grpProcTexts = nullptr;
    QLabel* m_lblProcCap[3] = {};
    QLineEdit* m_edProcCap[3] = {};
    TRollGroup* m_grpProcTitleFont = nullptr;
    QLabel* m_lblProcTitleFont = nullptr;
    QFontComboBox* m_cbProcTitleFont = nullptr;
    QLabel* m_lblProcTitleSize = nullptr;
    TNumberEdit* m_neProcTitleSize = nullptr;
    QCheckBox* m_ckProcTitleBold = nullptr;
    TRollGroup* m_grpProcTextFont = nullptr;
    QLabel* m_lblProcTextFont = nullptr;
    QFontComboBox* m_cbProcTextFont = nullptr;
    QLabel* m_lblProcTextSize = nullptr;
    TNumberEdit* m_neProcTextSize = nullptr;
    QCheckBox* m_ckProcTextBold = nullptr;
    TRollGroup* m_grpTotal = nullptr;
    std::vector<QRadioButton*> m_rbTotal;         // E024
    QLabel* m_lblTotal = nullptr;
    TNumberEdit* m_neTotal = nullptr;
    QComboBox* m_cbKeyTask = nullptr;
    QComboBox* m_cbRemoteTask = nullptr;
    TRollGroup* m_grpPage = nullptr;
    QTextEdit* m_mePreview = nullptr;
    QPushButton* m_btnPage = nullptr;
    QPushButton* m_btnOutput = nullptr;
    TRollGroup* m_grpRelated = nullptr;
    QCheckBox* m_ckPageOnly = nullptr;
    QLabel* m_lblPromptFont = nullptr;
    QFontComboBox* m_cbPromptFont = nullptr;
    QLabel* m_lblPromptSize = nullptr;
    TNumberEdit* m_nePromptSize = nullptr;
    QCheckBox* m_ckPromptBold = nullptr;
    QLabel* m_lblPrompt = nullptr;
    QLineEdit* m_edPrompt = nullptr;
    QLabel* m_lblSpaceAbove = nullptr;
    TNumberEdit* m_neSpaceAbove = nullptr;
    QLabel* m_lblSpaceBelow = nullptr;
    TNumberEdit* m_neSpaceBelow = nullptr;

    // right column
    QScrollArea* m_RightColumn = nullptr;
    QGroupBox* m_grpResTitle = nullptr;
    QTextEdit* m_meResTitle = nullptr;
    QGroupBox* m_grpResStyle = nullptr;
    std::vector<QRadioButton*> m_rbResStyle;      // E029
    QGroupBox* m_grpResColours = nullptr;
    QGroupBox* m_grpResTexts = nullptr;
    QLabel* m_lblKey[6] = {};                      // keys 1..5, did not press
    QLineEdit* m_edKey[6] = {};
    QGroupBox* m_grpResTitleFont = nullptr;
    QLabel* m_lblResTitleFont = nullptr;
    QFontComboBox* m_cbResTitleFont = nullptr;
    QLabel* m_lblResTitleSize = nullptr;
    TNumberEdit* m_neResTitleSize = nullptr;
    QCheckBox* m_ckResTitleBold = nullptr;
    QGroupBox* m_grpResTextFont = nullptr;
    QLabel* m_lblResTextFont = nullptr;
    QFontComboBox* m_cbResTextFont = nullptr;
    QLabel* m_lblResTextSize = nullptr;
    TNumberEdit* m_neResTextSize = nullptr;
    QCheckBox* m_ckResTextBold = nullptr;
    QGroupBox* m_grpPass = nullptr;
    QLabel* m_lblPassCompare = nullptr;
    QComboBox* m_cbPassCompare = nullptr;
    QLabel* m_lblPassRate = nullptr;
    TNumberEdit* m_nePassRate = nullptr;
    QLabel* m_lblPercent = nullptr;

    TColorSwatch* m_Swatch[swCount] = {};
    QPushButton* m_btnColour[swCount] = {};

    // bottom bar
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_btnConfInfo = nullptr;
    QPushButton* m_btnCalendar = nullptr;
    QPushButton* m_btnProjectFile = nullptr;
    QPushButton* m_btnSignSet = nullptr;
    QPushButton* m_btnBack = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetInputsEnabled(bool on);
    // Number, name and both titles emptied (New, and an empty form).
    void ClearNameAndTitles();
    // The entry open in the form: "" none, TEntryList::NewKey() a new one,
    // else the number of the proposal being edited.
    QString m_Open;
    // A Delete refused after its question (a running vote among the ticked).
    bool m_DeleteRefused = false;
    void FitTexts();
    // On a screen larger than the design the three columns take the full
    // height, the left one the extra width, and the proposal list the room
    // its column has beyond the other groups.
    void AnchorControls();
    void PlaceColumns();
    std::unique_ptr<TGrowAnchors> m_Grow;
};
