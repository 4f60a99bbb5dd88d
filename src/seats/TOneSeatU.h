#pragma once
// One seat of the hall plan: a row of table L12, one field per column in
// column order. The five pictures hold the complete bytes of a BMP file each
// (empty: the seat maps draw the default picture of the seat's kind for that
// state). Every holder keeps its own copy; copying a seat copies its pictures.
#include <string>
#include <string_view>
#include <vector>

class TOneSeat {
public:
    // A 60 x 60 chairman seat at (0, 0), state normal, unit ID shown, caption
    // centred in white; the title is the language's chairman text.
    TOneSeat();
    // As the default, of the given kind, titled by kind: 0 chairman, 1 delegate
    // (both from the language table), any other kind the fixed interpreter text.
    explicit TOneSeat(int kind);
    // The 33 columns in order; a null picture leaves that picture empty.
    TOneSeat(std::string l001, std::string l002, int l003, std::string l004, int l005, int l006, int l007,
             int l008, std::string l009, std::string l010, std::string l011, std::string l012, int l013,
             int l014, int l015, int l016, const std::string* l017, const std::string* l018,
             const std::string* l019, const std::string* l020, const std::string* l021, std::string l022,
             int l023, int l024, int l025, int l026, int l027, int l028, int l029, int l030, int l031,
             int l032, int l033);

    // Deep copy of another seat: 1 copied, 0 for a null source (this seat
    // unchanged), -1 when copying failed.
    int CopyFrom(const TOneSeat* source);

    // The picture of a state 0..4 (L017..L021); nullptr for another state.
    const std::string* Picture(int state) const;
    std::string* Picture(int state);

    // The fixed title of interpreter seats, whatever the interface language.
    static const char* InterpreterTitle();
    // The title a seat of this kind gets when it is made.
    static std::string TitleOfKind(int kind);
    // The integer value of a unit ID text (L002, or a unit number as a sign
    // event keeps it), blanks around it ignored; 0 when it is not a whole
    // number from 0 up.
    static int UnitNumber(const std::string& text);

    std::string L001;        // seat ID, four digits for seats the editor numbers
    std::string L002;        // unit ID on the central unit, 1..3999 as text
    int L003 = 0;            // kind: 0 chairman, 1 delegate, 2 interpreter
    std::string L004;        // title
    int L005 = 0;            // caption source: 0 title, 1 the seated delegate's name
    int L006 = 1;            // show the unit ID box
    int L007 = 0;            // transparent picture
    int L008 = 1;            // state: 0 disabled, 1 normal, 2 active, 3 request, 4 speak
    std::string L009;        // seat number (matched with a delegate's D007)
    std::string L010;        // zone
    std::string L011;        // row
    std::string L012;        // column
    int L013 = 0;            // top
    int L014 = 0;            // left
    int L015 = 60;           // width
    int L016 = 60;           // height
    std::string L017;        // picture of state 0
    std::string L018;        // picture of state 1
    std::string L019;        // picture of state 2
    std::string L020;        // picture of state 3
    std::string L021;        // picture of state 4
    std::string L022;        // caption font name
    int L023 = 10;           // caption font size in points
    int L024 = 0;            // bold
    int L025 = 0;            // italic
    int L026 = 0;            // underline
    int L027 = 0;            // strike-out
    int L028 = 0xFFFFFF;     // caption colour of state 0 (0x00BBGGRR)
    int L029 = 0xFFFFFF;     // caption colour of state 1
    int L030 = 0xFFFFFF;     // caption colour of state 2
    int L031 = 0xFFFFFF;     // caption colour of state 3
    int L032 = 0xFFFFFF;     // caption colour of state 4
    int L033 = 1;            // caption alignment: 0 left, 1 centre, 2 right

    // Widest texts the columns take, in characters.
    static constexpr int kIdWidth = 20;       // L001, L002
    static constexpr int kTextWidth = 100;    // L004, L009..L012
    static constexpr int kFontWidth = 50;     // L022
    // The width in characters of a text column ("L004"); 0 for a column
    // that holds no text.
    static int TextWidth(std::string_view field);
    // The first over-long text column's name ("L004"), or "" when all fit.
    std::string OverlongColumn() const;
};

using TSeatVector = std::vector<TOneSeat>;
