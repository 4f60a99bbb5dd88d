// The commands of the hall-plan editor window.
#include "TFRM_FieldArrangeU.h"

#include "TEditArrangeU.h"
#include "TFRM_ExcelSeatSaveProcU.h"
#include "TFRM_SeatFastSetU.h"
#include "TFRM_SeatImportProcU.h"
#include "TFieldArrangePlanU.h"
#include "TFileOpsU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TOneUndoU.h"
#include "TProcFormU.h"
#include "TReportTextU.h"
#include "TSeatOptU.h"
#include "TUiUtilU.h"
#include "TUndoOptU.h"
#include "VaruU.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <exception>
#include <memory>

using plxui::Lang;
using plxui::Box;

namespace {
std::string TrimText(const std::string& s)
{
    return plxreports::Trim(s);
}
}

void TFRM_FieldArrange::UpdateUndoButtons()
{
    // The buttons follow the history: undo while something is done, redo
    // while something was undone. A history of an earlier seat list (the
    // plan was loaded again since) has nothing left to undo or redo.
    const TUndoOpt* h = g_UndoOpt;
    bool current = false;
    if (TEditArrange* m = Map(); h && m) {
        TEditArrange::TScopedLock lock(*m);
        current = lock.Held() && (h->History().empty() || h->SeatsGeneration() == m->SeatsGeneration());
    }
    m_btnUndo->setEnabled(current && h->NextUndo());
    m_btnRedo->setEnabled(current && h->NextRedo());
    // Every change of the plan ends here.
    ShowUnsavedMark();
}

// --- the plan view ---------------------------------------------------------

void TFRM_FieldArrange::OnPlanPaint(QPainter& p, const QRect& r)
{
    TEditArrange* m = Map();
    bool painted = false;
    if (m) {
        TEditArrange::TScopedLock lock(*m);
        if (lock.Held() && !m->Bitmap().isNull()) {
            const QRect src = r.intersected(m->Bitmap().rect());
            if (!src.isEmpty())
                p.drawImage(src.topLeft(), m->Bitmap(), src);
            // What lies beyond the picture (a plan widget larger than the
            // hall for a moment) stays white.
            QRegion rest = QRegion(r).subtracted(QRegion(m->Bitmap().rect()));
            for (const QRect& x : rest)
                p.fillRect(x, Qt::white);
            painted = true;
        }
    }
    if (!painted)
        p.fillRect(r, Qt::white);
}

// --- press and pointer -----------------------------------------------------

void TFRM_FieldArrange::OnPlanMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y)
{
    TEditArrange* m = Map();
    if (!m)
        return;
    try {
        const bool ctrl = mods & Qt::ControlModifier;
        if (button == Qt::LeftButton && !ctrl) {
            m->DrawSelectionMarks();   // off
            const int hit = m->SelectAt(x, y);
            if (hit < 0) {
                int ax = 0, ay = 0, cx = 0, cy = 0, handle = 0;
                m->FindHandle(x, y, ax, ay, cx, cy, handle);
                if (handle == 0) {
                    m->ClearSelection();
                    EnableSeatPanel(false);
                }
            } else {
                EnableSeatPanel(true);
            }
            m->DrawSelectionMarks();   // on, for the new selection
            RefreshPlanView();
            RefreshSeatPanel();
        }
        if (button == Qt::LeftButton) {
            // The seat and handle a resize will use are those under the
            // press, never those of an earlier press.
            int ax = x, ay = y, cx = x, cy = y, handle = 0;
            std::string seatId;
            m->FindHandleOfSeat(x, y, ax, ay, cx, cy, handle, seatId);
            const bool onSelected = m->SelectedSeatAt(x, y) >= 0;
            m_DragMode = handle != 0 ? 3 : (onSelected ? 1 : 2);
            m_ResizeHandle = handle;
            m_ResizeSeatNo = handle != 0 ? seatId : std::string();
            m_DragAnchor = QPoint(ax, ay);
            m_DragCorner = QPoint(cx, cy);
            m_DragCtrl = ctrl ? 1 : 0;
        }
        if (button == Qt::LeftButton && ctrl) {
            m->DrawSelectionMarks();
            m->ToggleAt(x, y);
            m->DrawSelectionMarks();
            RefreshPlanView();
        }
        if (button == Qt::LeftButton) {
            m_DragPos = QPoint(x, y);
            if (m_DragMode != 3)
                m_DragAnchor = QPoint(x, y);
            m_DragArmed = true;
        }
        // The seat under a right press becomes the only selected seat
        // unless it is selected already; the pop-up menu acts on the
        // selection.
        if (button == Qt::RightButton) {
            bool changed = false;
            {
                TEditArrange::TScopedLock lock(*m);
                const int i = m->SeatIndexAt(x, y);
                changed = i >= 0 && m->SelectionIndexOf(m->Seats()[size_t(i)].get()) < 0;
            }
            if (changed)
                m->DrawSelectionMarks();
            const int hit = m->SelectAt(x, y);
            if (changed) {
                m->DrawSelectionMarks();
                RefreshPlanView();
                RefreshSeatPanel();
            }
            m_miDeleteSeats->setEnabled(hit >= 0);
            m_pmPlan->popup(QCursor::pos());
        } else {
            TEditArrange::TScopedLock lock(*m);
            m_miDeleteSeats->setEnabled(lock.Held() && m->SeatIndexAt(x, y) >= 0);
        }
    } catch (const std::exception&) {
    }
}

void TFRM_FieldArrange::OnPlanMouseMove(Qt::KeyboardModifiers mods, int x, int y)
{
    if (mods & (Qt::ShiftModifier | Qt::ControlModifier))
        return;
    TEditArrange* m = Map();
    if (!m)
        return;
    int ax = 0, ay = 0, cx = 0, cy = 0, handle = 0;
    m->FindHandle(x, y, ax, ay, cx, cy, handle);
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (handle) {
    case 1:
    case 8: shape = Qt::SizeFDiagCursor; break;
    case 2:
    case 7: shape = Qt::SizeHorCursor; break;
    case 3:
    case 6: shape = Qt::SizeBDiagCursor; break;
    case 4:
    case 5: shape = Qt::SizeVerCursor; break;
    default: break;
    }
    m_pbPlan->setCursor(shape);
}

// --- seat tools --------------------------------------------------------------

void TFRM_FieldArrange::OnPlanDragDrop(int kind, int x, int y)
{
    TEditArrange* m = Map();
    if (!m)
        return;
    try {
        auto seat = std::make_unique<TOneSeat>(kind == 1 ? 1 : 0);
        seat->L014 = x - 30;
        seat->L013 = y - 30;
        TOneSeat* raw = seat.get();
        if (m->AddSeat(raw) != 1) {
            Box(plxmsg::TKind::Error, m->LastEditError());
            return;   // the seat stays ours and is freed
        }
        seat.release();   // the map's list holds it now
        auto rec = std::make_unique<TOneUndo>(uaAdd, utOneSeat);
        rec->Count = 1;
        rec->Live.push_back(raw);
        m->PushUndo(rec.release());
        SyncPlanSize();
        m->DrawSeats();
        RefreshPlanView();
        UpdateUndoButtons();
    } catch (const std::exception&) {
    }
}

// --- pop-up menu -----------------------------------------------------------

void TFRM_FieldArrange::SelectAllClick()
{
    if (TEditArrange* m = Map()) {
        m->SelectAll();
        m->Redraw();
        RefreshPlanView();
        RefreshSeatPanel();
    }
}

void TFRM_FieldArrange::ClearSelectionClick()
{
    if (TEditArrange* m = Map()) {
        m->ClearSelection();
        m->Redraw();
        RefreshPlanView();
        RefreshSeatPanel();
    }
}

void TFRM_FieldArrange::DeleteSeatsClick()
{
    if (Dragging())
        return;
    if (TEditArrange* m = Map()) {
        m->DeleteSelection();
        m->Redraw();
        RefreshPlanView();
        RefreshSeatPanel();
        UpdateUndoButtons();
    }
}

void TFRM_FieldArrange::ClearBackgroundClick()
{
    if (TEditArrange* m = Map()) {
        m->ClearBackground();
        m->Redraw();
        RefreshPlanView();
        UpdateUndoButtons();
    }
}

// --- align and distribute ----------------------------------------------------

void TFRM_FieldArrange::AlignClick(int which)
{
    TEditArrange* m = Map();
    if (!m)
        return;
    using TOp = int (TEditArrange::*)();
    static const TOp ops[8] = {&TEditArrange::AlignLeft,      &TEditArrange::AlignHorzCentre,
                               &TEditArrange::AlignRight,     &TEditArrange::DistributeVert,
                               &TEditArrange::AlignTop,       &TEditArrange::AlignVertCentre,
                               &TEditArrange::AlignBottom,    &TEditArrange::DistributeHorz};
    if (which < 0 || which >= 8)
        return;
    (m->*ops[which])();
    m->Redraw();
    SyncPlanSize();
    RefreshPlanView();
    RefreshSeatPanel();
    UpdateUndoButtons();
}

// --- undo and redo -----------------------------------------------------------

void TFRM_FieldArrange::UndoClick()
{
    if (TEditArrange* m = Map()) {
        m->Undo();
        m->Redraw();
        SyncPlanSize();
        RefreshPlanView();
        RefreshSeatPanel();
        UpdateUndoButtons();
    }
}

void TFRM_FieldArrange::RedoClick()
{
    if (TEditArrange* m = Map()) {
        m->Redo();
        m->Redraw();
        SyncPlanSize();
        RefreshPlanView();
        RefreshSeatPanel();
        UpdateUndoButtons();
    }
}

// --- hall size and background -------------------------------------------------

void TFRM_FieldArrange::HallEditClick()
{
    m_neHallWidth->setEnabled(true);
    m_neHallHeight->setEnabled(true);
    ApplyHallSize();
}

void TFRM_FieldArrange::ApplyHallSize()
{
    TEditArrange* m = Map();
    if (!m)
        return;
    CommitNumber(m_neHallWidth);
    CommitNumber(m_neHallHeight);
    int w = m_neHallWidth->value(), h = m_neHallHeight->value();
    const int oldW = m->HallWidth(), oldH = m->HallHeight();
    m->SetHallSize(w, h);
    // The hall size is not in the undo history, but it is saved with the plan.
    if (m->HallWidth() != oldW || m->HallHeight() != oldH)
        m->SetPlanChanged(true);
    m_pbPlan->resize(w, h);
    m->Redraw();
    ShowHallSize();
    RefreshPlanView();
    ShowUnsavedMark();
}

void TFRM_FieldArrange::BackgroundClick()
{
    TEditArrange* m = Map();
    if (!m)
        return;
    plxmsg::TFileDialog dlg;
    dlg.Title = plxui::LangText("FRM_FieldArrangeNew_Text1");
    dlg.Filter = plxui::LangText("FRM_FieldArrangeNew_Text7") + "(*.bmp *.jpg *.jpeg)";
    const std::string file = TrimText(plxmsg::ChooseFile(dlg));
    if (file.empty())
        return;
    if (m->SetBackgroundFile(file) != 1)
        Box(plxmsg::TKind::Error, m->LastEditError().empty() ? plxreports::UiText("无法读取图片：", "The picture cannot be read: ") + file
                                                             : m->LastEditError());
    m->GrowToExtent();
    m->Redraw();
    SyncPlanSize();
    RefreshPlanView();
    UpdateUndoButtons();
}

// --- quick setup -------------------------------------------------------------

void TFRM_FieldArrange::QuickSetupClick()
{
    TEditArrange* m = Map();
    TFRM_SeatFastSet* dlg = FRM_SeatFastSet;
    if (!m || !dlg)
        return;
    try {
        dlg->m_seHallWidth->setValue(m_neHallWidth->value());
        dlg->m_seHallHeight->setValue(m_neHallHeight->value());
        dlg->ShowModal();
        if (dlg->m_Cancelled)
            return;
        const int count = dlg->m_seSeatCount->value();
        const int perRow = dlg->m_sePerRow->value();
        const int gapX = dlg->m_seHorzGap->value();
        const int gapY = dlg->m_seVertGap->value();
        const int kind = dlg->m_rbDelegate->isChecked() && !dlg->m_rbChairman->isChecked() ? 1 : 0;
        // The hall size entered is asked for; it never goes below what the
        // plan needs, and the boxes show the size the hall got.
        int w = dlg->m_seHallWidth->value(), h = dlg->m_seHallHeight->value();
        if (m->AddSeatsInGrid(w, h, count, perRow, kind, gapX, gapY) < 0) {
            Box(plxmsg::TKind::Error, m->LastEditError());
            return;
        }
        m->Redraw();
        SyncPlanSize();
        RefreshPlanView();
        UpdateUndoButtons();
    } catch (const std::exception&) {
    }
}

// --- save ------------------------------------------------------------------------

int TFRM_FieldArrange::SaveSeats()
{
    TEditArrange* m = Map();
    if (!m || !g_SeatOpt)
        return -1;
    try {
        // The whole plan is copied under the map's lock, which is released
        // before the store's list is touched.
        TSeatVector copies;
        {
            TEditArrange::TScopedLock lock(*m);
            if (!lock.Held())
                return -1;
            copies.reserve(m->Seats().size());
            for (const auto& s : m->Seats()) {
                copies.emplace_back();
                copies.back().CopyFrom(s.get());
            }
        }
        const bool empty = copies.empty();
        // The save rewrites L12 with exactly this list.
        if (!g_SeatOpt->AddList.ReplaceAll(std::move(copies)))
            return -1;
        return empty ? 0 : 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_FieldArrange::SaveClick()
{
    if (!Dragging())
        SaveNow();
}

bool TFRM_FieldArrange::SaveNow()
{
    TEditArrange* m = Map();
    if (!m)
        return false;
    CancelDrag();
    m_neHallWidth->setEnabled(false);
    m_neHallHeight->setEnabled(false);
    CommitNumber(m_neHallWidth);
    CommitNumber(m_neHallHeight);
    if (m->SavePlan(m_neHallWidth->value(), m_neHallHeight->value()) != 1) {
        Box(plxmsg::TKind::Error, plxreports::UiText("会场大小与背景图片未能保存，会场布置仍在编辑器中，可以再次保存。",
                                                     "The hall size and background could not be saved. The plan is still in "
                                                     "the editor; save it again."));
        return false;
    }
    // A plan that could not be handed over is not saved: an empty save
    // list would empty the seat table.
    if (SaveSeats() < 0) {
        Box(plxmsg::TKind::Error, plxreports::UiText("座位未能交给保存，会场布置仍在编辑器中，可以再次保存。",
                                                     "The seats could not be handed over for saving. The plan is still in the "
                                                     "editor; save it again."));
        return false;
    }
    m_SaveFailed = false;
    plxui::ShowFormModal(W_SeatSaveProc);
    // Saved when the save window closed on the end of the save (not on a
    // failure, nor by the operator while the save had not ended).
    auto* proc = qobject_cast<TProcForm*>(plxui::FormOf(W_SeatSaveProc));
    const bool saved = !m_SaveFailed && proc && proc->Completed();
    if (saved)
        m->MarkPlanSaved();
    ShowUnsavedMark();
    if (m_SaveFailed)
        ShowSaveFailure();
    return saved;
}

bool TFRM_FieldArrange::SettleUnsavedPlan()
{
    TEditArrange* m = Map();
    if (!m || !m->PlanChanged())
        return true;
    CancelDrag();
    const int answer = Box(plxmsg::TKind::Confirmation, Lang(&TLanguage::FRM_FieldArrange_text84),
                           plxmsg::mbYes | plxmsg::mbNo | plxmsg::mbCancel);
    switch (answer) {
    case plxmsg::mrYes:
        return SaveNow();
    case plxmsg::mrNo:
        return true;   // left unsaved: the program or project is left without it
    default:
        return false;
    }
}

void TFRM_FieldArrange::ShowSaveFailure()
{
    // Reported once the save window has gone: the failure reply can come
    // while it is still shown.
    if (QWidget* w = plxui::FormOf(W_SeatSaveProc); w && w->isVisible()) {
        m_SaveFailed = true;
        w->hide();
        return;
    }
    m_SaveFailed = false;
    std::string why = g_SeatOpt ? g_SeatOpt->LastError() : std::string();
    Box(plxmsg::TKind::Error, plxreports::UiText("会场布置未能保存", "The hall plan could not be saved") +
                              (why.empty() ? std::string() : "：" + why) +
                              plxreports::UiText("。会场布置仍在编辑器中，可以再次保存。",
                                                 ". The plan is still in the editor; save it again."));
}

// --- seat import and export ----------------------------------------------------

void TFRM_FieldArrange::ImportClick()
{
    if (!FRM_SeatImportProc)
        return;
    plxmsg::TFileDialog dlg;
    dlg.Title = plxui::LangText("FRM_FieldArrangeNew_Text4");
    dlg.Filter = Lang(&TLanguage::FRM_Import_Text19) + "(*.xlsx *.xls)";
    const std::string file = TrimText(plxmsg::ChooseFile(dlg));
    if (file.empty() || !plxfile::FileExists(file))
        return;
    CancelDrag();
    // The import writes its seats to the project file at once, in place of
    // every seat, and cannot be undone: the operator is asked first, told
    // how many seats go (those of the plan shown; of the project file when
    // the plan shown has none and differs from the file). A plan that equals
    // the file counts for it: right after a save the store may not have
    // reloaded the seats just written.
    std::size_t held = 0;
    TEditArrange* m = Map();
    if (m)
        held = std::size_t(std::max(m->SeatCount(), 0));
    if (held == 0 && g_SeatOpt && (!m || m->PlanChanged()))
        held = g_SeatOpt->Items.Count();
    if (held > 0) {
        const QString text = plxui::Q(Lang(&TLanguage::FRM_FieldArrange_text85)).arg(held);
        if (Box(plxmsg::TKind::Confirmation, text.toStdString(), plxmsg::mbYes | plxmsg::mbNo) != plxmsg::mrYes)
            return;
    }
    FRM_SeatImportProc->m_FileName = file;
    FRM_SeatImportProc->ShowModal();
}

void TFRM_FieldArrange::ExportClick()
{
    // The export writes the seats of L12 (the saved plan) to the file the
    // operator chose, after asking before it replaces one.
    if (FRM_ExcelSeatSaveProc)
        FRM_ExcelSeatSaveProc->RunExport(plxui::LangText("FRM_FieldArrangeNew_Text5"),
                                         Lang(&TLanguage::FRM_MainForm_Text1));
}

// --- navigation and the tool panel ---------------------------------------------

void TFRM_FieldArrange::SeatAssignClick()
{
    CancelDrag();
    plxui::MoveToForm(this, W_SeatByMem);
}

void TFRM_FieldArrange::BackClick()
{
    CancelDrag();
    close();
}

void TFRM_FieldArrange::ToggleToolsClick()
{
    if (m_pnlTools->isVisible()) {
        m_pnlTools->hide();
        m_imgToggle->setPixmap(plxui::LoadPicture(g_AppPath + "Images/Open.bmp"));
    } else {
        m_pnlTools->show();
        m_pnlToggle->hide();
        m_pnlToggle->show();
        m_imgToggle->setPixmap(plxui::LoadPicture(g_AppPath + "Images/hide.bmp"));
    }
}
