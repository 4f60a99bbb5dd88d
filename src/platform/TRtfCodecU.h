#pragma once
// Rich text as RTF: our own small reader and writer between RTF and
// QTextDocument, for the subtitle pages, the stored material and the files
// the operator loads and saves.
//
// Read understands what word processors write for formatted text: the font
// table, font names and sizes, bold, italic, underline, strike-through, the
// colour table and text colours, paragraph alignment, paragraphs and line
// breaks, Unicode characters (\uN with its fallback skipped by \ucN), and
// \'hh bytes (or raw 8-bit bytes) in the code page of the current font's
// character set or of the document (\ansicpgN), decoded through iconv.
// Unknown control words are ignored and unknown or \*-marked destinations
// skipped, so no control text ever shows. Text in the East Asian run mode
// (\dbch) takes the associated font, size, bold and italic (\af, \afs, \ab,
// \ai) where they are given.
//
// Read is all or nothing: the RTF is parsed completely into paragraphs and
// runs first; only when that succeeds is the document replaced. Input that
// is not RTF, unbalanced groups, groups nested deeper than kMaxDepth, a
// truncated \bin or \uN, or input above kMaxBytes answer false with the
// document untouched. The reader runs in one pass without recursion; a group
// keeps a copy of the reader's state only when it changes it, so memory
// follows the depth, never the number of groups. Fonts are compared by an
// id per distinct name, so long font names cost nothing per run.
//
// Write produces RTF 1 that word processors read back with the same text and
// formatting: a font table and colour table of what the document uses, each
// paragraph as \pard with its alignment and one group per run (\f, \fs, \b,
// \i, \ul, \strike, \cf), line breaks as \line, tabs as \tab, every
// other character outside printable ASCII (control characters and the
// paragraph separator U+2029 included) as \uN with a '?' fallback (\uc1), so
// that Parse gives back the text that was written. What Write gives can be
// larger than Read takes: callers that store it check Opens() first.
#include <QColor>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QTextDocument;

class TRtfCodec {
public:
    // The largest RTF accepted by Read.
    static constexpr std::size_t kMaxBytes = 64u * 1024u * 1024u;
    // The deepest nesting of groups accepted by Read.
    static constexpr int kMaxDepth = 10000;
    // True when RTF of that many bytes is within what Read accepts.
    static bool Opens(std::size_t bytes) { return bytes <= kMaxBytes; }

    // One run of equally formatted text.
    struct TRun {
        QString Text;               // U+2028 stands for a line break
        QString Font;               // empty: the document's default font
        double PointSize = 0;       // 0: the document's default size
        bool Bold = false;
        bool Italic = false;
        bool Underline = false;
        bool StrikeOut = false;
        QColor Color;               // invalid: the default text colour
        QColor Background;          // invalid: none
    };
    enum TAlign { alLeft, alCenter, alRight, alJustify };
    struct TParagraph {
        TAlign Align = alLeft;
        std::vector<TRun> Runs;
    };
    struct TDocument {
        std::vector<TParagraph> Paragraphs;
        QString PlainText() const;   // paragraphs joined by '\n'
    };

    // True when the bytes begin (after blanks) with "{\rtf".
    static bool LooksLikeRtf(const std::string& bytes);

    // How much text a caller takes: paragraphs, and characters (UTF-16
    // units of the runs' texts).
    struct TLimits {
        std::size_t Paragraphs = SIZE_MAX;
        std::size_t Chars = SIZE_MAX;
    };

    // Parses RTF; false (out untouched, error set) when it is not RTF or
    // broken.
    static bool Parse(const std::string& bytes, TDocument& out, std::string* error = nullptr);
    // The same, stopping as soon as the text passes the limits: false with
    // *overLimits set (out untouched).
    static bool Parse(const std::string& bytes, TDocument& out, std::string* error, const TLimits& limits,
                      bool* overLimits);
    // Replaces the content of doc with the parsed paragraphs.
    static void Apply(const TDocument& model, QTextDocument& doc);
    // Parse then Apply; false leaves doc as it was.
    static bool Read(const std::string& bytes, QTextDocument& doc, std::string* error = nullptr);

    // The document as RTF. Runs without their own font or size take the
    // document's default font.
    static std::string Write(const QTextDocument& doc);
    static std::string Write(const TDocument& model);
    // The document's paragraphs and runs (what Write writes).
    static TDocument Model(const QTextDocument& doc);
};
