// The seat property panel of the hall-plan editor: it shows the first
// selected seat and applies what the operator confirms in a row to every
// selected seat, as one step of the undo history.
#include "TFRM_FieldArrangeU.h"

#include "TDialogServiceU.h"
#include "TEditArrangeU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TOneUndoU.h"
#include "TReportTextU.h"
#include "TUiUtilU.h"
#include "TUndoOptU.h"
#include "VaruU.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>

#include <climits>
#include <exception>

using plxui::Box;

using plxreports::UiText;

namespace {
// The lowest byte is red, then green, then blue. 0xFF8000 gives red 0, green 128, blue 255.
QColor ColourOf(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The inverse of ColourOf; transparency is dropped. Red 1, green 2, blue 3 give 0x030201.
int BgrOf(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// A whole number read from a text (blanks around it allowed).
bool WholeNumber(const std::string& text, int& out)
{
    const std::string t = plxreports::Trim(text);
    if (t.empty())
        return false;
    // A leading sign is skipped for the digit check, and a sign with nothing after it is refused.
    // On any refusal out keeps its old value.
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size())
        return false;
    // The check is needed because std::stoll stops at the first non-digit and would read "12a" as
    // 12.
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9')
            return false;
    try {
        long long v = std::stoll(t);
        // "3000000000" fits a long long but not an int and is refused here; a text too long even
        // for long long makes std::stoll throw, which also ends in false.
        if (v < INT_MIN || v > INT_MAX)
            return false;
        out = int(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Refuse(const std::string& text)
{
    Box(plxmsg::TKind::Warning, text);
}
}

// Held in a std::function, so the dialog can be replaced by another chooser. The references are
// both the starting values and the result; on cancel it returns false and leaves them unchanged.
std::function<bool(QWidget*, const std::string&, std::string&, int&, bool&, bool&, bool&, bool&)>
    TFRM_FieldArrange::FontChooser = [](QWidget* parent, const std::string& title, std::string& name, int& size,
                                        bool& bold, bool& italic, bool& underline, bool& strike) {
        // The dialog starts on the family the seat is drawn with, so that
        // OK keeps what it showed.
        QFont f(plxmsg::ShownFontFamily(plxui::Q(name)), size > 0 ? size : 10);
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        f.setStrikeOut(strike);
        bool ok = false;
        QFont chosen = QFontDialog::getFont(&ok, f, parent, plxui::Q(title));
        if (!ok)
            return false;
        name = chosen.family().toStdString();
        // pointSize() is -1 for a font sized in pixels; the size passed in is then kept.
        size = chosen.pointSize() > 0 ? chosen.pointSize() : size;
        bold = chosen.bold();
        italic = chosen.italic();
        underline = chosen.underline();
        strike = chosen.strikeOut();
        return true;
    };

std::function<bool(QWidget*, const std::string&, int&)> TFRM_FieldArrange::ColourChooser =
    [](QWidget* parent, const std::string& title, int& colour) {
        QColor c = QColorDialog::getColor(ColourOf(colour), parent, plxui::Q(title));
        // Cancelling the dialog yields an invalid colour, and the caller's value stays as it was.
        if (!c.isValid())
            return false;
        colour = BgrOf(c);
        return true;
    };

// --- showing a seat -----------------------------------------------------------

int TFRM_FieldArrange::RefreshSeatPanel()
{
    TEditArrange* m = Map();
    if (!m)
        return 1;
    try {
        // Held until the panel is filled, because FillSeatPanel reads the seat through a pointer
        // into the map.
        TEditArrange::TScopedLock lock(*m);
        if (!lock.Held())
            return 1;
        if (!m->Selection().empty())
            FillSeatPanel(m->Selection().front());
        else
            ClearSeatPanel();
        // An empty selection, a missing map or a lock not obtained all count as 1; -1 is returned
        // when an exception reaches this method.
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Copies one seat into the panel's controls and the font and colour members. The caller must hold
// the map's lock. Returns 1 when done, 0 for no seat, and -1 if a number text cannot be read or an
// exception occurs.
int TFRM_FieldArrange::FillSeatPanel(const TOneSeat* s)
{
    if (!s)
        return 0;
    try {
        int number = 0, unit = 0;
        // L001 and L002 are stored as texts while the panel shows them in number boxes. If one is
        // not a whole number, filling stops there and the fields further down are not touched.
        if (!WholeNumber(s->L001, number))
            return -1;
        m_neSeatNumber->setValue(number);
        if (!WholeNumber(s->L002, unit))
            return -1;
        m_neUnitId->setValue(unit);
        m_edTitle->setText(plxui::Q(s->L004));
        m_edTitle->setCursorPosition(0);
        // An out-of-range value selects index -1, an empty combo box. ApplySeatRow refuses a
        // negative index, so confirming such a row does not overwrite the seat's value.
        m_cbState->setCurrentIndex(s->L008 >= 0 && s->L008 < m_cbState->count() ? s->L008 : -1);
        m_neTop->setValue(s->L013);
        m_neLeft->setValue(s->L014);
        m_neWidth->setValue(s->L015);
        m_neHeight->setValue(s->L016);
        m_cbPictureBack->setCurrentIndex(s->L007 >= 0 && s->L007 < 2 ? s->L007 : -1);
        m_cbShowUnitId->setCurrentIndex(s->L006 >= 0 && s->L006 < 2 ? s->L006 : -1);
        m_edSeatNo->setText(plxui::Q(s->L009));
        m_edZone->setText(plxui::Q(s->L010));
        m_edRow->setText(plxui::Q(s->L011));
        m_edColumn->setText(plxui::Q(s->L012));
        m_cbCaptionAlign->setCurrentIndex(s->L033 >= 0 && s->L033 < 3 ? s->L033 : -1);
        m_cbDisplay->setCurrentIndex(s->L005 >= 0 && s->L005 < 2 ? s->L005 : -1);
        // The font is kept in members rather than controls; FontClick takes them as the starting
        // values for its dialog.
        m_FontName = s->L022;
        m_FontSize = s->L023;
        m_FontBold = s->L024 > 0;
        m_FontItalic = s->L025 > 0;
        m_FontUnderline = s->L026 > 0;
        m_FontStrike = s->L027 > 0;
        // The order must match the field table in ColourClick, since both use the swatch index.
        const int colours[5] = {s->L028, s->L029, s->L030, s->L031, s->L032};
        for (int i = 0; i < 5; ++i)
            PaintColourSwatch(m_imgSwatch[i], colours[i]);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Used when no seat is selected. The font members and the swatches keep their last values;
// FontClick and ColourClick do nothing without a selection, so they are not applied from here.
int TFRM_FieldArrange::ClearSeatPanel()
{
    try {
        for (QSpinBox* n : {m_neSeatNumber, m_neUnitId, m_neTop, m_neLeft, m_neWidth, m_neHeight})
            n->setValue(0);
        for (QLineEdit* e : {m_edTitle, m_edSeatNo, m_edZone, m_edRow, m_edColumn})
            e->clear();
        for (QComboBox* c : {m_cbState, m_cbPictureBack, m_cbShowUnitId, m_cbCaptionAlign, m_cbDisplay})
            c->setCurrentIndex(0);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TFRM_FieldArrange::PaintColourSwatch(QLabel* swatch, int colour)
{
    if (!swatch)
        return 0;
    // The colour is remembered along with being drawn, so that ColourClick can open its dialog on
    // it.
    for (int i = 0; i < 5; ++i)
        if (m_imgSwatch[i] == swatch)
            m_SwatchColour[i] = colour;
    // At least one pixel each way, since a pixmap of zero size is null and cannot be painted on.
    QPixmap pm(std::max(swatch->width(), 1), std::max(swatch->height(), 1));
    pm.fill(ColourOf(colour));
    QPainter p(&pm);
    p.setPen(Qt::black);
    // An outline drawn by drawRect reaches one pixel beyond the given width and height. On a 40 by
    // 20 pixmap, 39 by 19 puts the frame exactly on the edge.
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    p.end();
    swatch->setPixmap(pm);
    return 1;
}

// --- applying -------------------------------------------------------------------

void TFRM_FieldArrange::PushSeatsChange(std::vector<std::unique_ptr<TOneSeat>> before,
                                        const std::vector<TOneSeat*>& live, bool geometryOnly)
{
    TEditArrange* m = Map();
    if (!m || live.empty())
        return;
    // Builds the undo step from the copies made before the change and new copies made here, so it
    // has to be called after the seats were changed. before must be in the same order as live, as
    // the entries belong together by position.
    auto rec = std::make_unique<TOneUndo>(uaModify, utSeats);
    rec->Count = int(live.size());
    rec->GeometryOnly = geometryOnly;
    rec->Before = std::move(before);
    for (TOneSeat* s : live) {
        std::unique_ptr<TOneSeat> after;
        // The after copy is of the same kind as the before copy: geometry alone, or the whole
        // seat.
        if (geometryOnly) {
            after = TOneUndo::GeometryCopy(*s);
        } else {
            after = std::make_unique<TOneSeat>();
            after->CopyFrom(s);
        }
        rec->After.push_back(std::move(after));
        rec->Live.push_back(s);
    }
    // Ownership of the record passes to the map with release(). The seats listed in Live are plain
    // pointers and are not owned by the record.
    m->PushUndo(rec.release());
    UpdateUndoButtons();
}

// Returns the number of seats changed, or 0 if there is no map, no lock or no selection. When
// geometry is true, change must touch nothing but place and size, because the undo copies hold
// nothing else.
int TFRM_FieldArrange::ChangeSelectedSeats(int redraw, const std::function<void(TOneSeat&)>& change,
                                           bool geometry)
{
    // Every selected seat is changed under the map's lock, the change is
    // recorded as one undo step, and the plan shows it: the changed seats
    // drawn again (redraw 0), the whole plan (1) or nothing (2). A change of
    // places and sizes alone (geometry) keeps no picture copies.
    TEditArrange* m = Map();
    if (!m)
        return 0;
    std::vector<TOneSeat*> live;
    std::vector<std::unique_ptr<TOneSeat>> before;
    {
        TEditArrange::TScopedLock lock(*m);
        if (!lock.Held())
            return 0;
        // A copy of the pointer list, still needed after the lock is released for recording the
        // undo step and counting the seats.
        live = m->Selection();
        // All the old states are copied before the first seat is changed; otherwise undo would
        // have nothing to go back to.
        for (TOneSeat* s : live) {
            if (geometry) {
                before.push_back(TOneUndo::GeometryCopy(*s));
            } else {
                before.push_back(std::make_unique<TOneSeat>());
                before.back()->CopyFrom(s);
            }
        }
        for (TOneSeat* s : live)
            change(*s);
        if (redraw == 0)
            for (TOneSeat* s : live)
                m->RedrawSeat(*s);
    }
    // Without this, confirming a row with nothing selected would add an empty step to the undo
    // history.
    if (live.empty())
        return 0;
    PushSeatsChange(std::move(before), live, geometry);
    if (redraw == 1)
        m->Redraw();
    if (redraw != 2)
        RefreshPlanView();
    return int(live.size());
}

// Finds the row by comparing the control's pointer and writes its value to the selected seats.
// Returns 1 if a seat was changed, 0 if nothing was done or the value was refused, -1 on an
// exception. The seat number box has no branch here, so it always gives 0.
int TFRM_FieldArrange::ApplySeatRow(QWidget* c)
{
    TEditArrange* m = Map();
    if (!m || !c || !c->isEnabled())
        return 0;
    try {
        // This snapshot serves the checks below. ChangeSelectedSeats takes the lock again and
        // reads the selection anew.
        std::vector<TOneSeat*> selection;
        {
            TEditArrange::TScopedLock lock(*m);
            if (!lock.Held())
                return 0;
            selection = m->Selection();
        }
        if (selection.empty())
            return 0;

        // A unit ID is the unit's number on the central unit: 1 to 3999, and
        // no two seats may share one, or one of them could never sign in.
        if (c == m_neUnitId) {
            const int v = m_neUnitId->value();
            // The reason is collected first and shown later, so that the message box does not wait
            // for the operator while the map is locked.
            std::string refusal;
            if (v < 1 || v > 3999)
                refusal = UiText("设备ID必须在 1 到 3999 之间。", "A unit ID must be from 1 to 3999.");
            else if (selection.size() > 1)
                refusal = UiText("设备ID不能重复：一次只能给一个座位设置设备ID。",
                                 "Unit IDs must be unique: set the unit ID of one seat at a time.");
            else {
                TEditArrange::TScopedLock lock(*m);
                for (const auto& s : m->Seats()) {
                    int other = 0;
                    // The seat itself is skipped, so confirming its present ID again is accepted.
                    // IDs are compared as numbers, so a stored "007" clashes with 7; a text that
                    // is not a number cannot clash.
                    if (s.get() != selection.front() && WholeNumber(s->L002, other) && other == v) {
                        refusal = UiText("设备ID ", "The unit ID ") + std::to_string(v) +
                                  UiText(" 已被座位 ", " is already used by seat ") + s->L001 +
                                  UiText(" 使用。", ".");
                        break;
                    }
                }
            }
            if (!refusal.empty()) {
                Refuse(refusal);
                // Puts the seat's stored ID back in place of the refused one.
                RefreshSeatPanel();
                return 0;
            }
        }

        const auto text = [](QLineEdit* e) { return e->text().toStdString(); };
        int n = 0;
        if (c == m_neUnitId) {
            const std::string v = std::to_string(m_neUnitId->value());
            n = ChangeSelectedSeats(0, [&](TOneSeat& s) { s.L002 = v; });
        } else if (c == m_edTitle) {
            const std::string v = text(m_edTitle);
            n = ChangeSelectedSeats(0, [&](TOneSeat& s) { s.L004 = v; });
        } else if (c == m_cbState) {
            const int v = m_cbState->currentIndex();
            // Index -1 is what FillSeatPanel leaves for a stored value outside the list; there is
            // no choice to apply.
            if (v < 0)
                return 0;
            n = ChangeSelectedSeats(0, [&](TOneSeat& s) { s.L008 = v; });
        } else if (c == m_neTop || c == m_neLeft || c == m_neWidth || c == m_neHeight) {
            const int v = static_cast<QSpinBox*>(c)->value();
            // A pointer to the member lets one change serve four rows. The value is absolute, not
            // an offset: Top 40 with three seats selected sets L013 to 40 in all three.
            int TOneSeat::*field = c == m_neTop ? &TOneSeat::L013
                                   : c == m_neLeft ? &TOneSeat::L014
                                   : c == m_neWidth ? &TOneSeat::L015
                                                    : &TOneSeat::L016;
            // The whole plan is drawn again because a moved or smaller seat would otherwise remain
            // visible at its old place. True selects undo copies of the geometry alone.
            n = ChangeSelectedSeats(1, [&](TOneSeat& s) { s.*field = v; }, true);
        } else if (c == m_cbPictureBack) {
            const int v = m_cbPictureBack->currentIndex();
            if (v < 0)
                return 0;
            n = ChangeSelectedSeats(1, [&](TOneSeat& s) { s.L007 = v; });
        } else if (c == m_cbShowUnitId || c == m_cbCaptionAlign || c == m_cbDisplay) {
            const int v = static_cast<QComboBox*>(c)->currentIndex();
            if (v < 0)
                return 0;
            int TOneSeat::*field = c == m_cbShowUnitId ? &TOneSeat::L006
                                   : c == m_cbCaptionAlign ? &TOneSeat::L033
                                                           : &TOneSeat::L005;
            // A seat drawn with less (no unit-ID box) leaves pixels behind:
            // the plan is drawn again.
            n = ChangeSelectedSeats(1, [&](TOneSeat& s) { s.*field = v; });
        } else if (c == m_edSeatNo || c == m_edZone || c == m_edRow || c == m_edColumn) {
            const std::string v = text(static_cast<QLineEdit*>(c));
            std::string TOneSeat::*field = c == m_edSeatNo ? &TOneSeat::L009
                                           : c == m_edZone ? &TOneSeat::L010
                                           : c == m_edRow  ? &TOneSeat::L011
                                                           : &TOneSeat::L012;
            // Redraw 2 leaves the plan's picture alone for these four texts, but the change is
            // still recorded for undo.
            n = ChangeSelectedSeats(2, [&](TOneSeat& s) { s.*field = v; });
        } else {
            return 0;
        }
        // The count becomes a plain yes or no: three changed seats also give 1.
        return n > 0 ? 1 : 0;
    } catch (const std::exception&) {
        return -1;
    }
}

// --- font, colours and pictures ---------------------------------------------------

namespace {
// Tells whether a seat is selected at this moment. The lock is released on return, so it is not
// held while a dialog is open; ChangeSelectedSeats checks the selection again afterwards.
bool HasSelection(TEditArrange* m)
{
    if (!m)
        return false;
    TEditArrange::TScopedLock lock(*m);
    return lock.Held() && !m->Selection().empty();
}
}

void TFRM_FieldArrange::FontClick()
{
    TEditArrange* m = Map();
    if (!HasSelection(m))
        return;
    try {
        // The dialog works on copies, so cancelling it leaves the panel's font members as they
        // were.
        std::string name = m_FontName;
        int size = m_FontSize;
        bool bold = m_FontBold, italic = m_FontItalic, underline = m_FontUnderline, strike = m_FontStrike;
        if (!FontChooser || !FontChooser(this, plxui::LangText("FRM_FieldArrangeNew_Text2"), name, size, bold, italic,
                                         underline, strike))
            return;
        // Limits the name to the width a seat allows for it, before it is written to any seat.
        if (name.size() > size_t(TOneSeat::kFontWidth))
            name = name.substr(0, size_t(TOneSeat::kFontWidth));
        ChangeSelectedSeats(0, [&](TOneSeat& s) {
            s.L022 = name;
            s.L023 = size;
            s.L024 = bold ? 1 : 0;
            s.L025 = italic ? 1 : 0;
            s.L026 = underline ? 1 : 0;
            s.L027 = strike ? 1 : 0;
        });
        // Reloads the font members from the first selected seat, so that the next dialog starts on
        // the font just applied.
        RefreshSeatPanel();
    } catch (const std::exception&) {
    }
}

void TFRM_FieldArrange::ColourClick(int state)
{
    TEditArrange* m = Map();
    // state is the index of the swatch, 0 to 4, and is used below on arrays of five; it must be
    // checked before them.
    if (state < 0 || state > 4 || !HasSelection(m))
        return;
    try {
        // Starts from the colour last painted in the swatch, which after FillSeatPanel is that of
        // the first selected seat. The others may differ but all get the chosen colour.
        int colour = m_SwatchColour[state];
        if (!ColourChooser || !ColourChooser(this, plxui::LangText("FRM_FieldArrangeNew_Text3"), colour))
            return;
        // Indexed like the swatches in FillSeatPanel: state 2 changes L030.
        int TOneSeat::*fields[5] = {&TOneSeat::L028, &TOneSeat::L029, &TOneSeat::L030, &TOneSeat::L031,
                                    &TOneSeat::L032};
        ChangeSelectedSeats(0, [&](TOneSeat& s) { s.*fields[state] = colour; });
        // Shows the new colour at once and stores it as the start for the next dialog, without
        // filling the whole panel again.
        PaintColourSwatch(m_imgSwatch[state], colour);
    } catch (const std::exception&) {
    }
}

void TFRM_FieldArrange::LoadPictureClick(int state)
{
    TEditArrange* m = Map();
    if (state < 0 || state > 4 || !m)
        return;
    try {
        plxmsg::TFileDialog dlg;
        dlg.Title = plxui::LangText("FRM_FieldArrangeNew_Text1");
        dlg.Filter = plxui::LangText("FRM_FieldArrangeNew_Text7") + "(*.bmp *.jpg *.jpeg)";
        const std::string file = plxreports::Trim(plxmsg::ChooseFile(dlg));
        // The selection is tested after the file dialog, so the dialog opens even with no seat
        // selected, and the chosen file is then ignored.
        if (file.empty() || !HasSelection(m))
            return;
        // The picture is read once; every selected seat gets the same bytes.
        std::string bytes;
        // Both a result of 1 and some bytes are required, so an unreadable file cannot replace the
        // seats' pictures with nothing.
        if (m->SetPictureFile(bytes, file) != 1 || bytes.empty()) {
            Refuse(UiText("无法读取图片（只接受BMP或JPEG）：", "The picture cannot be read (BMP or JPEG only): ") + file);
            return;
        }
        // state picks one of the seat's pictures, 0 to 4. This is not a geometry change, so whole
        // seats are copied for undo, including the pictures being replaced.
        ChangeSelectedSeats(0, [&](TOneSeat& s) { *s.Picture(state) = bytes; });
    } catch (const std::exception&) {
    }
}

void TFRM_FieldArrange::ClearPictureClick(int state)
{
    TEditArrange* m = Map();
    if (state < 0 || state > 4 || !HasSelection(m))
        return;
    try {
        // Empties the picture with the same index that LoadPictureClick fills. It runs under the
        // lock of ChangeSelectedSeats, after the undo copies were made.
        ChangeSelectedSeats(0, [&](TOneSeat& s) { m->ClearPicture(*s.Picture(state)); });
    } catch (const std::exception&) {
    }
}
