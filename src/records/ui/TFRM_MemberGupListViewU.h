#pragma once
// The report-style list of the delegate-group and agenda windows: a caption
// column and sub-item columns, grid lines, whole-row selection, a check box
// per row, a 16 x 16 image per row, read-only cells, and a popup menu that
// ticks or unticks every row.
//
// A list can be the source of a drag onto another list of this kind. The
// drag is our own and in-process: a left press on the source, a move of at
// least one pixel, and a release over the target list call the target's
// OnDrop with the source. Mouse events only are involved, so the same path
// runs under a real display and under the offscreen platform.
#include <QIcon>
#include <QPoint>
#include <QTableWidget>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

class TFRM_MemberGupListView : public QTableWidget {
    Q_OBJECT
public:
    explicit TFRM_MemberGupListView(QWidget* parent = nullptr);

    // Columns: the first is the caption, the others the sub-items.
    void AddColumn(const std::string& caption, int width);
    void SetColumnCaption(int column, const std::string& caption);
    // Rows added from now on carry a tick box (the default) or not.
    void SetTickBoxes(bool on) { m_TickBoxes = on; }
    // The row images; a row names one by its index.
    void SetImages(std::vector<QIcon> images);
    // A list narrower than its columns' design widths: this column takes
    // the room the others leave after their texts (cutting its own texts,
    // and theirs where they are too wide to leave it its header; each
    // cell's tool tip holds its whole text) instead of the list scrolling
    // sideways. -1 (the default) for none.
    void SetElasticColumn(int column);

    // A window that makes a list's rows only when they are needed sets this:
    // it runs before every read or change of a row below, so that the caller
    // finds the rows the list would have had all along.
    std::function<void()> OnRowsNeeded;

    int RowCount() const
    {
        NeedRows();
        return rowCount();
    }
    // Appends a row; answers its index.
    int AddRow(const std::string& caption, const std::vector<std::string>& subItems, int image = 0);
    void DeleteRow(int row);
    void ClearRows();
    std::string Caption(int row) const;
    // Sub-item k (0 = the column after the caption); "" when absent.
    std::string SubItem(int row, int k) const;
    // Write a cell only when its text differs.
    void SetCaption(int row, const std::string& text);
    void SetSubItem(int row, int k, const std::string& text);
    int ImageOf(int row) const;
    // Sets a row's image; the icon is set again only when the index changes.
    void SetImage(int row, int image);

    bool Checked(int row) const;
    void SetChecked(int row, bool on);
    void TickAll(bool on);
    int CheckedCount() const;
    // Deletes the ticked rows, the last first. Each row is handed to forget
    // (when given) before it goes, so that the window drops its own copy of
    // that entry.
    void DeleteCheckedRows(const std::function<void(int row)>& forget = {});

    // The selected row, -1 when none.
    int Selected() const;
    // Selects a row (-1 clears the selection).
    void Select(int row);

    // The popup menu's two items; OnTickAll runs after they changed the ticks.
    void SetPopupCaptions(const std::string& tickAll, const std::string& untickAll);
    QAction* TickAllAction() const { return m_TickAll; }
    QAction* UntickAllAction() const { return m_UntickAll; }
    // The popup menu itself, for windows that add items of their own.
    QMenu* PopupMenu() const { return m_Popup; }
    std::function<void(bool ticked)> OnTickAll;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnDeleteKey;
    // Any mouse button pressed over the rows area (row -1 when none is under
    // the pointer); runs after the selection has followed the press.
    std::function<void(Qt::MouseButton button, int row)> OnMouseDown;

    // Drag and drop between two lists.
    void SetDragTarget(TFRM_MemberGupListView* target) { m_DragTarget = target; }
    TFRM_MemberGupListView* DragTarget() const { return m_DragTarget; }
    bool Dragging() const { return m_Dragging; }
    // Drops a drag that a press armed (or that runs) without dropping it.
    void CancelDrag() { EndDrag(); }
    // Run on the target when a drag from an accepted source is released over it.
    std::function<void(TFRM_MemberGupListView* source)> OnDrop;
    // Only drags from this list are accepted (none when null).
    void SetAcceptedSource(TFRM_MemberGupListView* source) { m_AcceptedSource = source; }
    // True when a drag from source released at the global point lands on
    // this list and is accepted.
    bool AcceptsDropAt(const TFRM_MemberGupListView* source, const QPoint& global) const;
    // The row the drag started on, and on the target while its OnDrop runs,
    // the row under the release point (-1 when none).
    int DragRow() const { return m_PressRow; }
    int DropRow() const { return m_DropRow; }

    // A drag target of another kind (a seat map): asked whether a drag over
    // the global point would be accepted, and given the drop there. Used
    // when no list is set as the drag target.
    std::function<bool(const QPoint& global)> AcceptsOtherDrop;
    std::function<void(const QPoint& global)> OnOtherDrop;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void NeedRows() const
    {
        if (OnRowsNeeded)
            OnRowsNeeded();
    }
    QTableWidgetItem* Cell(int row, int column) const;
    void SetCellText(QTableWidgetItem* it, const QString& text);
    void EndDrag();

    std::vector<QIcon> m_Images;
    bool m_TickBoxes = true;
    // The widths the columns were added with: the least each keeps when the
    // columns are fitted to their texts once the rows have changed.
    std::vector<int> m_DesignWidths;
    int m_ElasticColumn = -1;
    bool m_FitPending = false;
    void ScheduleFit();
    QMenu* m_Popup = nullptr;
    QAction* m_TickAll = nullptr;
    QAction* m_UntickAll = nullptr;

    TFRM_MemberGupListView* m_DragTarget = nullptr;
    TFRM_MemberGupListView* m_AcceptedSource = nullptr;
    bool m_DragArmed = false;
    bool m_Dragging = false;
    QPoint m_PressPos;
    int m_PressRow = -1;
    int m_DropRow = -1;
};
