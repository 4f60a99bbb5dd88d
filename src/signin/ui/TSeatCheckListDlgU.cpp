/*
 * Describes the seat check list as data for the base dialog and fills it with the rows
 * plxhandseat::LoadRows reads.
 */
#include "TSeatCheckListDlgU.h"

#include "TFRM_MemberGupListViewU.h"
#include "THandSeatListU.h"

TCheckListDlg::TDef TSeatCheckListDlg::SeatListDefinition(TWndId id, int clientWidth, const TTexts& texts,
                                                          const char* action)
{
    TDef d;
    d.Id = id;
    d.ClientWidth = clientWidth;
    d.Caption = texts.Caption;         d.CaptionDefault = action;
    d.Group = texts.Group;             d.GroupDefault = "浏览座位信息";
    d.Action = texts.Action;           d.ActionDefault = action;
    d.Cancel = texts.Cancel;           d.CancelDefault = "取消";
    d.TickAll = texts.TickAll;         d.TickAllDefault = "全选";
    d.UntickAll = texts.UntickAll;     d.UntickAllDefault = "清除";
    d.ActSelected = texts.ActSelected; d.ActSelectedDefault = action;
    // Four columns, while LoadList gives AddRow the seat number and three cells: the cells have to
    // keep the order of the last three columns.
    d.Columns = {{texts.Columns[0], 80}, {texts.Columns[1], 80}, {texts.Columns[2], 100}, {texts.Columns[3], 120}};
    d.Images = {"Ico_Seat.bmp"};
    return d;
}

int TSeatCheckListDlg::LoadList(const std::string& taskId, int notBySeat)
{
    // Old rows go first, so a failed read does not leave another task's seats on show.
    List()->ClearRows();
    THandSeatSignVector rows;
    const int r = plxhandseat::LoadRows(taskId, notBySeat, rows);
    // The last argument picks the picture: 0 is the one entry of d.Images.
    for (const tagHandSeatSign& row : rows)
        List()->AddRow(row.SeatNo, {row.UnitId, row.Title, row.Label}, 0);
    ListFilled();
    return r < 0 ? -1 : 1;
}
