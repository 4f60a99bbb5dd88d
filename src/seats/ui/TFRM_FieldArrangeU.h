#pragma once
// The hall-plan editor window: the plan of the hall in a scroll area and,
// at the right, a tool panel of roll-up groups (seat tools, align buttons,
// hall size and background, the seat property panel, the five state groups
// and the commands). The window holds no plan data: the plan is the editor
// map g_EditArrange, every change goes through it and its undo history.
//
// The class is spread over several units:
//   TFRM_FieldArrangeU.cpp       construction, layout, captions, show, the
//                                window procedure, the plan view operations
//   TFRM_FieldArrangeCmdU.cpp    the commands (press on the plan, tool drop,
//                                pop-up menu, align, undo and redo, hall
//                                size, background, quick setup, save, seat
//                                import and export, navigation)
//   TFRM_FieldArrangeDragU.cpp   dragging on the plan: outlines while the
//                                pointer moves, the change when it ends
//   TFRM_FieldArrangePanelU.cpp  the seat property panel
//
// Drags are the program's own (no system drag and drop): a left press on the
// plan or on a seat tool and a move of one pixel start one. While the
// pointer moves only outlines are drawn, over the plan (the map's picture is
// left alone); the change is made when the button is released over the plan
// or the pointer leaves it. Esc cancels a drag: nothing changes and nothing
// is recorded.
#include "TPlxFormU.h"

#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>

#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TEditArrange;
class TFieldArrangePlan;
class TFieldArrangeTool;
class TOneSeat;
class TRollupGroup;
class TUndoOpt;

class TFRM_FieldArrange : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_FieldArrange(QWidget* parent = nullptr);
    ~TFRM_FieldArrange() override;

    // --- construction (TFRM_FieldArrangeU) ---------------------------------
    int BuildControls();
    bool ApplyLanguageTexts();
    void FormShow();

    // --- plan view ----------------------------------------------------------
    int RefreshPlanView();
    int SyncPlanSize();
    int ShowHallSize();
    int EnableSeatPanel(bool enable);
    // The map and history the window works on: g_EditArrange and g_UndoOpt.
    TEditArrange* Map() const;

    // --- commands (TFRM_FieldArrangeCmdU) -----------------------------------
    void OnPlanPaint(QPainter& p, const QRect& r);
    void OnPlanMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
    void OnPlanMouseMove(Qt::KeyboardModifiers mods, int x, int y);
    // A seat tool of this kind (0 chairman, 1 delegate) dropped at (x, y).
    void OnPlanDragDrop(int kind, int x, int y);
    void SelectAllClick();
    void ClearSelectionClick();
    void DeleteSeatsClick();
    void ClearBackgroundClick();
    // One of the eight align and distribute buttons, 0..7 in their order.
    void AlignClick(int which);
    void UndoClick();
    void RedoClick();
    void HallEditClick();
    void ApplyHallSize();
    void BackgroundClick();
    void QuickSetupClick();
    void SaveClick();
    // The save of Save: the hall size and background, then the seats with
    // the seat-save window. True when the whole plan was written (the
    // unsaved mark is then cleared); a failure has been told.
    bool SaveNow();
    // Hands the plan to the seat store's save list: 1 seats handed over, 0
    // the plan has no seats, -1 failure (the save list is left empty).
    int SaveSeats();
    // Before the program ends or another project is opened: when the plan
    // has changes not saved, asks whether to save them (Yes saves as Save
    // does, No leaves them unsaved, Cancel goes back). False when the
    // operator went back or the save failed.
    bool SettleUnsavedPlan();
    // Shows whether the plan differs from the project file: the window's
    // modified mark ("*" after the title) and the label at the foot of the
    // tool panel.
    void ShowUnsavedMark();
    // Import seats: after the file is chosen, asks before it replaces a plan
    // that has seats (the import writes the project file at once and cannot
    // be undone), then runs the import window.
    void ImportClick();
    void ExportClick();
    void SeatAssignClick();
    void BackClick();
    void ToggleToolsClick();

    // --- drag (TFRM_FieldArrangeDragU) --------------------------------------
    enum TDragState { dsEnter, dsMove, dsLeave };
    // The drag of the plan itself (m_DragMode) or of a seat tool (kind 0/1)
    // reached (enter), moved over (move) or left (leave) the plan at (x, y).
    void OnPlanDragOver(int toolKind, int x, int y, TDragState state);
    // Ends the drag under way without changing anything.
    void CancelDrag();
    bool Dragging() const { return m_Dragging || m_ToolDragging; }
    // Where a global pointer position falls on the plan; false when it is
    // not over the visible part of the plan.
    bool PlanPointAt(const QPoint& global, QPoint& planPos) const;
    // The mouse handlers of the plan and of the tools (tests call them).
    void PlanMousePress(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos);
    void PlanMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos);
    void PlanMouseRelease(Qt::MouseButton button, QPoint pos);
    void ToolDragMove(TFieldArrangeTool* tool, QPoint global);
    void ToolDragEnd(TFieldArrangeTool* tool, QPoint global);

    // --- property panel (TFRM_FieldArrangePanelU) ---------------------------
    int RefreshSeatPanel();
    int FillSeatPanel(const TOneSeat* seat);
    int ClearSeatPanel();
    int PaintColourSwatch(QLabel* swatch, int colour);
    // Applies the row of a control (Enter in a box, a choice in a list) to
    // every selected seat, as one undo step. 1 applied, 0 refused or
    // nothing selected, -1 failure.
    int ApplySeatRow(QWidget* control);
    void FontClick();
    void ColourClick(int state);
    void LoadPictureClick(int state);
    void ClearPictureClick(int state);

    // --- controls -----------------------------------------------------------
    QWidget* m_pnlPlan = nullptr;
    QScrollArea* m_sbxPlan = nullptr;
    TFieldArrangePlan* m_pbPlan = nullptr;
    QMenu* m_pmPlan = nullptr;
    QAction* m_miSelectAll = nullptr;
    QAction* m_miClearSelection = nullptr;
    QAction* m_miDeleteSeats = nullptr;
    QAction* m_miClearBackground = nullptr;
    QWidget* m_pnlToggle = nullptr;
    QLabel* m_imgToggle = nullptr;
    QWidget* m_pnlTools = nullptr;
    QScrollArea* m_sbxTools = nullptr;
    QWidget* m_ToolsContent = nullptr;
    std::vector<TRollupGroup*> m_Groups;

    TRollupGroup* m_gbTools = nullptr;
    TFieldArrangeTool* m_imgChairmanTool = nullptr;
    TFieldArrangeTool* m_imgDelegateTool = nullptr;

    TRollupGroup* m_gbAlign = nullptr;
    QToolButton* m_btnAlign[8] = {};
    QToolButton*& m_btnAlignLeft = m_btnAlign[0];
    QToolButton*& m_btnAlignHorzCentre = m_btnAlign[1];
    QToolButton*& m_btnAlignRight = m_btnAlign[2];
    QToolButton*& m_btnDistributeVert = m_btnAlign[3];
    QToolButton*& m_btnAlignTop = m_btnAlign[4];
    QToolButton*& m_btnAlignVertCentre = m_btnAlign[5];
    QToolButton*& m_btnAlignBottom = m_btnAlign[6];
    QToolButton*& m_btnDistributeHorz = m_btnAlign[7];

    TRollupGroup* m_gbHall = nullptr;
    QSpinBox* m_neHallWidth = nullptr;
    QSpinBox* m_neHallHeight = nullptr;
    QLabel* m_lblHallX = nullptr;
    QPushButton* m_btnHallEdit = nullptr;
    QPushButton* m_btnBackground = nullptr;

    TRollupGroup* m_gbSeat = nullptr;
    QLabel* m_SeatLabels[16] = {};
    QSpinBox* m_neSeatNumber = nullptr;
    QSpinBox* m_neUnitId = nullptr;
    QLineEdit* m_edTitle = nullptr;
    QComboBox* m_cbState = nullptr;
    QSpinBox* m_neTop = nullptr;
    QSpinBox* m_neLeft = nullptr;
    QSpinBox* m_neWidth = nullptr;
    QSpinBox* m_neHeight = nullptr;
    QComboBox* m_cbPictureBack = nullptr;
    QComboBox* m_cbShowUnitId = nullptr;
    QLineEdit* m_edSeatNo = nullptr;
    QLineEdit* m_edZone = nullptr;
    QLineEdit* m_edRow = nullptr;
    QLineEdit* m_edColumn = nullptr;
    QComboBox* m_cbCaptionAlign = nullptr;
    QComboBox* m_cbDisplay = nullptr;
    QPushButton* m_btnFont = nullptr;

    // The five state groups (disabled, normal, active, request, speak).
    TRollupGroup* m_gbState[5] = {};
    QLabel* m_lblStateColour[5] = {};
    QLabel* m_imgSwatch[5] = {};
    QPushButton* m_btnColour[5] = {};
    QPushButton* m_btnLoadPicture[5] = {};
    QPushButton* m_btnClearPicture[5] = {};

    TRollupGroup* m_gbCommands = nullptr;
    QPushButton* m_btnUndo = nullptr;
    QPushButton* m_btnRedo = nullptr;
    QPushButton* m_btnQuickSetup = nullptr;
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_btnImport = nullptr;
    QPushButton* m_btnExport = nullptr;
    QPushButton* m_btnSeatAssign = nullptr;
    QPushButton* m_btnBack = nullptr;
    QLabel* m_lblUnsaved = nullptr;

    // --- drag members -------------------------------------------------------
    int m_DragMode = 0;       // 0 none, 1 move, 2 rubber band, 3 resize
    int m_DragCtrl = 0;
    QPoint m_DragStart;
    QPoint m_DragPos;
    QPoint m_DragAnchor;
    QPoint m_DragCorner;
    QRect m_GhostRect;
    std::string m_ResizeSeatNo;
    int m_ResizeHandle = 0;

    // The font the font dialog starts with (the last seat shown).
    std::string m_FontName;
    int m_FontSize = 10;
    bool m_FontBold = false, m_FontItalic = false, m_FontUnderline = false, m_FontStrike = false;
    int m_SwatchColour[5] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

    // Dialogs that tests replace: the font and colour choices. Each answers
    // false when cancelled.
    static std::function<bool(QWidget*, const std::string& title, std::string& name, int& size, bool& bold,
                              bool& italic, bool& underline, bool& strike)>
        FontChooser;
    static std::function<bool(QWidget*, const std::string& title, int& colour)> ColourChooser;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void PlanRefresh();
    void SetPanelSilently(bool on);
    void EndDrag();
    std::vector<QRect> SelectionOutlines(int dx, int dy);
    void ShowSaveFailure();
    void UpdateUndoButtons();
    void RelayoutTools();
    static void CommitNumber(QSpinBox* box);
    int ChangeSelectedSeats(int redraw, const std::function<void(TOneSeat&)>& change, bool geometry = false);
    // Records a change of the selected seats: copies before, copies after.
    void PushSeatsChange(std::vector<std::unique_ptr<TOneSeat>> before, const std::vector<TOneSeat*>& live,
                         bool geometryOnly);

    bool m_DragArmed = false;     // left press on the plan, waiting for a move
    bool m_Dragging = false;      // a drag of the plan under way
    bool m_DragInside = false;    // ... and the pointer is over the plan
    bool m_DragIgnore = false;    // cancelled: ignore moves until the release
    QPoint m_PressPos;
    bool m_ToolDragging = false;
    bool m_ToolInside = false;
    bool m_Filling = false;       // the panel is being filled by the program
    bool m_SaveFailed = false;
};

extern TFRM_FieldArrange* FRM_FieldArrange;
