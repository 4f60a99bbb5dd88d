/*
 * Fills the seat table L12 of a project file and, when an agenda item is given, a delegate in D04
 * and an assignment in P15 for each seat. One query object carries every insert between a single
 * begin and commit. The seat text and the "D" plus unit ID are what tie the three rows together,
 * so they must stay the same in each insert.
 */
#include "HallRows.h"

#include "TSqlQueryU.h"

#include <cstdio>

void plxtest::WriteHall(const std::string& projectFile, const THall& hall)
{
    TSqlQuery q;
    q.SetConnectionString(projectFile);
    q.ExecScript("begin");
    // Without an agenda item there are no delegates, so names are switched on only when both are
    // set.
    const bool byName = hall.Captions && !hall.Agenda.empty();
    for (int i = 1; i <= hall.Seats; ++i) {
        char seat[16];
        // Seat 7 becomes "0007", so up to 9999 the text order is the seat order.
        std::snprintf(seat, sizeof seat, "%04d", i);
        const std::string unit = std::to_string(i);
        q.SetSQL("insert into L12 (L001, L002, L003, L004, L005, L006, L008, L009, L013, L014, L015, L016, L022, "
                 "L023, L028, L029, L030, L031, L032, L033) values (:s, :u, :k, :t, :byName, :box, 1, :label, :top, "
                 ":left, 60, 60, 'Arial', 8, 16777215, 16777215, 16777215, 16777215, 16777215, 1)");
        q.ParamByName("s").SetString(seat);
        q.ParamByName("u").SetString(unit);
        q.ParamByName("k").SetInteger(hall.ChairFirst && i == 1 ? 0 : 1);
        q.ParamByName("t").SetString(hall.Captions ? "seat " + unit : "seat");
        q.ParamByName("byName").SetInteger(byName ? 1 : 0);
        q.ParamByName("box").SetInteger(hall.Captions ? 1 : 0);
        q.ParamByName("label").SetString(unit);
        // With 20 per row, seat 45 has 44 / 20 = 2 and 44 % 20 = 4, so it lies 140 below Top and
        // 280 right of Left. PerRow must not be zero.
        q.ParamByName("top").SetInteger(hall.Top + (i - 1) / hall.PerRow * 70);
        q.ParamByName("left").SetInteger(hall.Left + (i - 1) % hall.PerRow * 70);
        q.ExecSQL();
        if (hall.Agenda.empty())
            continue;
        q.SetSQL("insert into D04 (D001, D002, D012) values (:d, :name, :pos)");
        q.ParamByName("d").SetString("D" + unit);
        q.ParamByName("name").SetString(hall.NamePrefix + unit);
        q.ParamByName("pos").SetString(hall.PositionPrefix.empty() ? std::string() : hall.PositionPrefix + unit);
        q.ExecSQL();
        q.SetSQL("insert into P15 (P001, P002, P003) values (:a, :s, :d)");
        q.ParamByName("a").SetString(hall.Agenda);
        q.ParamByName("s").SetString(seat);
        q.ParamByName("d").SetString("D" + unit);
        q.ExecSQL();
    }
    q.ExecScript("commit");
}
