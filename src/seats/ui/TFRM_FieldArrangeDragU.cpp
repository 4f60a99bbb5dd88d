// Dragging on the hall plan: the drag of the plan itself (move the selected
// seats, select with a rubber band, resize a seat by a handle) and the drag
// of a seat tool onto the plan. While the pointer moves, only outlines are
// shown over the plan; the change is made once, when the drag ends over the
// plan (the button released, or the pointer leaving the plan). Esc cancels.
#include "TFRM_FieldArrangeU.h"

#include "TEditArrangeU.h"
#include "TFieldArrangePlanU.h"
#include "TFieldArrangeToolU.h"

#include <QApplication>
#include <QScrollArea>

#include <algorithm>
#include <exception>

// Two tests must pass: the screen point lies in the scroll area's visible part, and its position
// lies within the plan. planPos is written once the first test passes, so a false result may still
// have changed it; the earlier returns leave the caller's value alone.
bool TFRM_FieldArrange::PlanPointAt(const QPoint& global, QPoint& planPos) const
{
    if (!m_pbPlan || !m_sbxPlan || !m_pbPlan->isVisible())
        return false;
    const QWidget* vp = m_sbxPlan->viewport();
    // A plan larger than the scroll area runs on beneath its edges. Without this test a pointer
    // over a neighbouring control could count as being on the plan.
    if (!vp->rect().contains(vp->mapFromGlobal(global)))
        return false;
    planPos = m_pbPlan->mapFromGlobal(global);
    return m_pbPlan->rect().contains(planPos);
}

// Gives the selected seats' rectangles shifted by (dx, dy) without moving the seats. With no map,
// or when the lock is not obtained, the list is empty and so no outline is shown.
std::vector<QRect> TFRM_FieldArrange::SelectionOutlines(int dx, int dy)
{
    std::vector<QRect> out;
    TEditArrange* m = Map();
    if (!m)
        return out;
    TEditArrange::TScopedLock lock(*m);
    if (!lock.Held())
        return out;
    out.reserve(m->Selection().size());
    // Left is L014, top L013, width L015 and height L016. A seat at left 100, top 50, sized 60 by
    // 40 and shifted by (5, -10) gets the corners (105, 40) and (165, 80).
    for (const TOneSeat* s : m->Selection())
        out.emplace_back(QPoint(s->L014 + dx, s->L013 + dy), QPoint(s->L014 + s->L015 + dx, s->L013 + s->L016 + dy));
    return out;
}

void TFRM_FieldArrange::EndDrag()
{
    // Asked before the flags are reset, because the answer decides whether the event filter has to
    // be removed.
    const bool was = Dragging();
    m_Dragging = false;
    m_DragInside = false;
    m_ToolDragging = false;
    m_ToolInside = false;
    if (m_pbPlan)
        m_pbPlan->ClearOutlines();
    if (was)
        qApp->removeEventFilter(this);
}

// Ends a drag without the dsLeave call. For a drag of the plan that call is what changes the map,
// so the seats stay as they were.
void TFRM_FieldArrange::CancelDrag()
{
    if (!Dragging())
        return;
    // EndDrag leaves this flag alone. While the button stays down m_DragArmed is still set, and
    // without the flag the next move would begin a new drag from the old press point.
    if (m_Dragging)
        m_DragIgnore = true;   // the moves until the release do nothing
    for (auto* t : {m_imgChairmanTool, m_imgDelegateTool})
        if (t && t->Dragging())
            t->CancelDrag();
    EndDrag();
}

// --- the plan's own mouse -----------------------------------------------------

void TFRM_FieldArrange::PlanMousePress(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos)
{
    // Another button pressed during a drag must not overwrite m_PressPos or reset the flags the
    // drag relies on.
    if (Dragging())
        return;
    m_DragIgnore = false;
    m_DragArmed = false;
    if (button == Qt::LeftButton)
        m_PressPos = pos;
    OnPlanMouseDown(button, mods, pos.x(), pos.y());
}

// Turns raw moves into one dsEnter, any number of dsMove and one dsLeave for OnPlanDragOver. A
// move with no button down is passed on as hovering; a move with a button down but no armed left
// drag does nothing.
void TFRM_FieldArrange::PlanMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos)
{
    try {
        if (!m_DragArmed || !(buttons & Qt::LeftButton)) {
            if (!buttons)
                OnPlanMouseMove(mods, pos.x(), pos.y());
            return;
        }
        if (m_DragIgnore)
            return;
        if (!m_Dragging) {
            // A length below 1 means the pointer is still on the pressed pixel, so a click without
            // movement never becomes a drag.
            if ((pos - m_PressPos).manhattanLength() < 1)
                return;
            m_Dragging = true;
            m_DragInside = false;
            qApp->installEventFilter(this);   // Esc
        }
        QPoint p;
        // pos is already in plan coordinates, so p is not used; the call is made for its test
        // against the visible part of the plan.
        const bool inside = PlanPointAt(m_pbPlan->mapToGlobal(pos), p);
        if (inside && !m_DragInside) {
            m_DragInside = true;
            OnPlanDragOver(-1, pos.x(), pos.y(), dsEnter);
        } else if (inside) {
            OnPlanDragOver(-1, pos.x(), pos.y(), dsMove);
        } else if (m_DragInside) {
            // Leaving the plan ends the drag where it was last seen.
            m_DragInside = false;
            // The coordinates passed here do not affect the result: the dsLeave branches work from
            // m_DragPos or m_DragCorner as the last step inside the plan stored them.
            OnPlanDragOver(-1, m_DragPos.x(), m_DragPos.y(), dsLeave);
            // If the pointer returns with the button still down, no second drag may start, or the
            // change would be applied again.
            m_DragIgnore = true;
            EndDrag();
        }
    } catch (const std::exception&) {
    }
}

void TFRM_FieldArrange::PlanMouseRelease(Qt::MouseButton button, QPoint)
{
    if (button != Qt::LeftButton)
        return;
    try {
        if (m_Dragging && m_DragInside && !m_DragIgnore)
            OnPlanDragOver(-1, m_DragPos.x(), m_DragPos.y(), dsLeave);
    } catch (const std::exception&) {
    }
    // Stands outside the try block so that the outlines and the event filter are removed even if
    // applying the change threw.
    if (m_Dragging)
        EndDrag();
    m_DragArmed = false;
    m_DragIgnore = false;
}

// --- the seat tools -------------------------------------------------------------

void TFRM_FieldArrange::ToolDragMove(TFieldArrangeTool* tool, QPoint global)
{
    try {
        if (m_Dragging)
            return;
        if (!m_ToolDragging) {
            m_ToolDragging = true;
            m_ToolInside = false;
            qApp->installEventFilter(this);   // Esc
        }
        QPoint p;
        const bool inside = PlanPointAt(global, p);
        if (inside && !m_ToolInside) {
            m_ToolInside = true;
            OnPlanDragOver(tool->Kind(), p.x(), p.y(), dsEnter);
        } else if (inside) {
            OnPlanDragOver(tool->Kind(), p.x(), p.y(), dsMove);
        } else if (m_ToolInside) {
            // Unlike a drag of the plan, a tool drag goes on after leaving: the outline vanishes
            // and comes back on the next dsEnter. The seat is made in ToolDragEnd, not here.
            m_ToolInside = false;
            OnPlanDragOver(tool->Kind(), p.x(), p.y(), dsLeave);
        }
    } catch (const std::exception&) {
    }
}

void TFRM_FieldArrange::ToolDragEnd(TFieldArrangeTool* tool, QPoint global)
{
    // EndDrag has cleared this flag if the drag was cancelled, so the later release drops nothing.
    if (!m_ToolDragging)
        return;
    try {
        QPoint p;
        const bool inside = PlanPointAt(global, p);
        if (m_ToolInside)
            OnPlanDragOver(tool->Kind(), p.x(), p.y(), dsLeave);
        // The drag is closed before the drop, so the outline and filter are gone while the seat is
        // being made. The local inside is used afterwards because EndDrag resets m_ToolInside.
        EndDrag();
        if (inside)
            OnPlanDragDrop(tool->Kind(), p.x(), p.y());
    } catch (const std::exception&) {
        EndDrag();
    }
}

// --- what a drag shows and does -------------------------------------------------

void TFRM_FieldArrange::OnPlanDragOver(int toolKind, int x, int y, TDragState state)
{
    TEditArrange* m = Map();
    if (!m || !m_pbPlan)
        return;
    try {
        // A seat tool: the outline of the seat a drop would make.
        if (toolKind >= 0) {
            // The outline is centred on the pointer: at (100, 80) its corners are (70, 50) and
            // (130, 110).
            const QRect ghost(QPoint(x - 30, y - 30), QPoint(x + 30, y + 30));
            if (state == dsLeave) {
                m_pbPlan->ClearOutlines();
            } else {
                m_GhostRect = ghost;
                m_pbPlan->SetOutlines({ghost});
            }
            return;
        }
        // In each mode the steps before dsLeave update stored points and outlines, and dsLeave
        // applies the result to the map once.
        switch (m_DragMode) {
        case 1:   // move the selected seats
            if (state == dsEnter) {
                // The seats follow the pointer from where it was pressed.
                m_DragStart = m_PressPos;
                m_DragPos = QPoint(x, y);
            } else if (state == dsMove) {
                m_DragPos = QPoint(x, y);
            }
            if (state != dsLeave) {
                // The shift is measured from the press point, not from the previous move. Pressed
                // at (200, 150) and now at (212, 145), the seats are offset by (12, -5).
                const QPoint d = m_DragPos - m_DragStart;
                m_pbPlan->SetOutlines(SelectionOutlines(d.x(), d.y()));
            } else {
                m_pbPlan->ClearOutlines();
                const QPoint d = m_DragPos - m_DragStart;
                m->MoveSelection(d.x(), d.y());
                SyncPlanSize();
                m->Redraw();
                RefreshSeatPanel();
                RefreshPlanView();
                UpdateUndoButtons();
            }
            break;
        case 2:   // rubber band from the press point
            if (state == dsEnter)
                m_DragAnchor = m_PressPos;
            if (state != dsLeave) {
                m_DragCorner = QPoint(x, y);
                m_pbPlan->SetOutlines({}, QRect(m_DragAnchor, m_DragCorner));
            } else {
                m_pbPlan->ClearOutlines();
                // The band can be drawn in any direction, so its corners are sorted first. Anchor
                // (300, 200) and corner (120, 260) give left 120, top 200, right 300, bottom 260.
                const int l = std::min(m_DragAnchor.x(), m_DragCorner.x());
                const int t = std::min(m_DragAnchor.y(), m_DragCorner.y());
                const int r = std::max(m_DragAnchor.x(), m_DragCorner.x());
                const int b = std::max(m_DragAnchor.y(), m_DragCorner.y());
                m->DrawSelectionMarks();
                if (m_DragCtrl)
                    m->ToggleInRect(l, t, r, b);
                else
                    m->SelectInRect(l, t, r, b);
                m->DrawSelectionMarks();
                ShowHallSize();
                RefreshSeatPanel();
                RefreshPlanView();
            }
            break;
        case 3:   // resize the seat whose handle was pressed
            if (state != dsLeave) {
                const int h = m_ResizeHandle;
                // Handles 2 and 7 move the corner sideways, 4 and 5 up or down, the others up to 8
                // both ways. With handle 2, corner (160, 90) and pointer (175, 130) the corner
                // becomes (175, 90). The anchor and the starting corner must therefore be set
                // before the drag begins.
                if (h == 2 || h == 7)
                    m_DragCorner.setX(x);
                else if (h == 4 || h == 5)
                    m_DragCorner.setY(y);
                else if (h <= 8)
                    m_DragCorner = QPoint(x, y);
            }
            if (state != dsLeave) {
                m_pbPlan->SetOutlines({}, QRect(m_DragAnchor, m_DragCorner));
            } else {
                m_pbPlan->ClearOutlines();
                // Sorting keeps left below right and top above bottom even when the handle was
                // pulled past the opposite side.
                const int l = std::min(m_DragAnchor.x(), m_DragCorner.x());
                const int t = std::min(m_DragAnchor.y(), m_DragCorner.y());
                const int r = std::max(m_DragAnchor.x(), m_DragCorner.x());
                const int b = std::max(m_DragAnchor.y(), m_DragCorner.y());
                m->ResizeSeat(l, t, r, b, m_ResizeSeatNo);
                SyncPlanSize();
                m->Redraw();
                RefreshSeatPanel();
                RefreshPlanView();
                UpdateUndoButtons();
            }
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
}
