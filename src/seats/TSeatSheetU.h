#pragma once
// The seat sheet: the layout that the seat export writes and the seat import
// reads back. 28 columns, one per field of L12 except the five pictures, each
// found by its header text (a language text); coded values (kind, flags,
// state, caption position) are written as language texts and read back from
// them. Both directions use this one table, so a sheet written under one
// language file reads back under the same file to the same values.
#include <string>
#include <vector>

class TOneSeat;

namespace plxreports {
class TSeatSheet {
public:
    static constexpr int kColumns = 28;

    enum TCell {
        ckText,      // the field's text, trimmed
        ckInteger,   // the field's integer value
        ckKind,      // L003
        ckCaption,   // L005
        ckShowId,    // L006
        ckBack,      // L007
        ckState,     // L008
        ckBold,      // L024
        ckItalic,    // L025
        ckUnderline, // L026
        ckStrike,    // L027
        ckAlign      // L033
    };

    // The L12 column of sheet column col (0..27), e.g. "L022".
    static const char* Field(int col);
    static TCell CellKind(int col);
    // The 28 header texts in column order (empty texts without a language).
    static std::vector<std::string> Headers();
    // The language key of a header, for messages when the text is empty.
    static const char* HeaderKey(int col);

    // The text written for a coded value.
    static std::string Encode(TCell kind, int value);
    // The value read back from a cell's trimmed text; a text that is none of
    // the column's texts gives the column's default.
    static int Decode(TCell kind, const std::string& text);
    // A decimal whole number (optional sign, digits only, within int); any
    // other text gives 0.
    static int IntegerOf(const std::string& text);

    // The 28 cells of a seat, in column order.
    static std::vector<std::string> CellsOf(const TOneSeat& seat);
    // A seat from the 28 cells of a row (trimmed); the pictures stay empty.
    static TOneSeat SeatOf(const std::vector<std::string>& cells);

    // "select L001..L016, L022..L033 from L12 order by L001".
    static const char* SelectSql();
};
}
