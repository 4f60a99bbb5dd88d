#pragma once
// The report window: ten tabs, each a list of one report with a query
// button that asks a worker for the report's rows and an export button that
// writes the same report to a workbook through its progress window. The
// four detail tabs pick their sign-in task or proposal from a pick list,
// refilled from the loaded stores whenever those are loaded again.
//
// The window reads only the stores' lists for its pick lists; it never
// reads the database. A query's rows arrive as one row set on the window's
// own thread (TReportMailbox, message kReportRows) and replace the list's
// rows in one step; the list keeps them (also while the window is hidden)
// until that tab's next query hands over new ones.
#include "TPlxFormU.h"
#include "TReportConU.h"

#include <QRect>

#include <array>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TReportListView;

class TFRM_AllReport : public TPlxForm {
    Q_OBJECT
public:
    static constexpr int kTabs = TReportCon::rlCount;

    explicit TFRM_AllReport(QWidget* parent = nullptr);
    ~TFRM_AllReport() override;

    // Sets every caption from the language table; a text the table lacks
    // leaves the built-in caption.
    int SetCaptions();

    // The id of a pick-list item "id-name": the text before the first "-",
    // trimmed; empty when the text holds no "-".
    static std::string TaskIdOfItem(const std::string& text);

    // The query button of a tab (TReportCon::TList): puts the tab's query
    // code, with the chosen id for a detail tab (nothing when none is
    // chosen). 1 put, 0 nothing to ask, -1 failure.
    int Query(int tab);
    // The export button of a tab: the save dialog, the name completed, the
    // question before overwriting, then the tab's progress window, which
    // runs the export. Detail tabs need a chosen id. 1 exported, 0 not.
    int Export(int tab);

    // The pick lists filled again from the stores' loaded lists: the key
    // sign-in tasks (both task lists), the proposals, the remote tasks.
    int RefillSeatTasks();
    int RefillProposals();
    int RefillMemberTasks();

    TReportListView* List(int tab) const;
    QPushButton* QueryButton(int tab) const;
    QPushButton* ExportButton(int tab) const;
    // The pick list of a detail tab; null for the others.
    QComboBox* PickList(int tab) const;

    // The work area of the screen the window opens on (tests set another).
    static std::function<QRect()> WorkArea;
    // Widens the window, within the area, until every tab shows in the tab
    // bar; never narrower than it is. 1 widened, 0 not.
    int FitTabs(const QRect& area);

    QTabWidget* m_bsSheetFarSignEx = nullptr;   // the page control
    QComboBox* m_bsCBSign = nullptr;
    QComboBox* m_bsCBVoteID = nullptr;
    QComboBox* m_bsCBUnSign = nullptr;
    QComboBox* m_bsCBFarSign = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    void PlacePickList(int tab);

    std::array<TReportListView*, kTabs> m_Lists{};
    std::array<QPushButton*, kTabs> m_QueryButtons{};
    std::array<QPushButton*, kTabs> m_ExportButtons{};
    std::array<QLabel*, kTabs> m_PickLabels{};
};

extern TFRM_AllReport* FRM_AllReport;
