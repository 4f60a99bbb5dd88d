/*
 * Turns RTF bytes into a model of paragraphs and formatted runs and back, and carries that model
 * into and out of a QTextDocument. Reading walks the bytes once with a current state that control
 * words change and a closing brace restores; characters end in Emit, which opens a run when the
 * format differs from the last one. Code page bytes wait in a buffer that has to be flushed before
 * the state changes, because the font in force chooses how they decode. Writing builds the body
 * first, collecting the fonts and colours it meets, then puts their tables in front.
 */
#include "TRtfCodecU.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <QHash>

#include <map>
#include <unordered_map>
#include <unordered_set>

namespace {
// ------------------------------------------------------------ code pages ---

// The Windows code page of an RTF character set (\fcharsetN); 0 when the
// set names no code page of its own (the document's code page applies).
int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 2: return 1252;     // symbol: shown as its bytes
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

// The name iconv knows a code page by. Most pages follow the CP pattern, so 936 gives "CP936"; the
// three listed go by names of their own. A page iconv does not know shows up later as a failed
// iconv_open.
std::string IconvName(int cp)
{
    switch (cp) {
    case 65001: return "UTF-8";
    case 10000: return "MACINTOSH";
    case 1361: return "JOHAB";
    default: return "CP" + std::to_string(cp);
    }
}

// iconv descriptors by code page, opened on first use and closed with the
// object. Bytes that do not decode become U+FFFD, one byte at a time.
class TDecoders {
public:
    TDecoders() = default;
    TDecoders(const TDecoders&) = delete;
    TDecoders& operator=(const TDecoders&) = delete;
    ~TDecoders()
    {
        for (auto& [cp, cd] : m_Open)
            if (cd != iconv_t(-1))
                iconv_close(cd);
    }

    // Converts a whole run of bytes to text through UTF-8. A page iconv cannot open falls back to
    // 1252, and if that fails too the bytes are read as Latin-1, so a strange code page number
    // costs wrong letters and not a failed read.
    QString Decode(const std::string& bytes, int cp)
    {
        if (bytes.empty())
            return QString();
        iconv_t cd = Get(cp);
        if (cd == iconv_t(-1))
            cd = Get(1252);
        if (cd == iconv_t(-1))
            return QString::fromLatin1(bytes.data(), int(bytes.size()));
        std::string out;
        out.resize(bytes.size() * 4 + 8);
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        char* o = out.data();
        size_t oLeft = out.size();
        // The descriptor is kept between calls, so it is put back into its initial state here and
        // after a bad sequence; otherwise a half-read character could colour what follows.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
            if (r != size_t(-1))
                break;
            if (errno == E2BIG)
                break;   // cannot happen with four bytes out per byte in
            // An invalid or incomplete sequence: one replacement, one byte on.
            if (oLeft < 3)
                break;
            // iconv leaves the input pointer at the start of the sequence it refused, so what was
            // converted before it stays in the output. With page 936 the bytes 41 C4 give "A",
            // then the lone lead byte C4 becomes one U+FFFD.
            std::memcpy(o, "\xEF\xBF\xBD", 3);
            o += 3;
            oLeft -= 3;
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        return QString::fromUtf8(out.data(), int(o - out.data()));
    }

    // Encodes into a code page; false when a character has no place there.
    bool Encode(const QString& text, int cp, std::string& bytes)
    {
        // Opened and closed in this call, because the cached descriptors convert in the other
        // direction. The contents of bytes mean something to the caller only when the result is
        // true.
        iconv_t cd = iconv_open(IconvName(cp).c_str(), "UTF-8");
        if (cd == iconv_t(-1))
            return false;
        QByteArray utf8 = text.toUtf8();
        bytes.assign(size_t(utf8.size()) * 4 + 8, '\0');
        char* in = utf8.data();
        size_t inLeft = size_t(utf8.size());
        char* o = bytes.data();
        size_t oLeft = bytes.size();
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        iconv_close(cd);
        if (r == size_t(-1) || inLeft != 0)
            return false;
        bytes.resize(size_t(o - bytes.data()));
        return true;
    }

private:
    iconv_t Get(int cp)
    {
        auto it = m_Open.find(cp);
        if (it != m_Open.end())
            return it->second;
        iconv_t cd = iconv_open("UTF-8", IconvName(cp).c_str());
        // A failed open is stored as well, as -1, so an unsupported page is tried once per object
        // and not again for each piece of text. The destructor skips these entries.
        m_Open.emplace(cp, cd);
        return cd;
    }
    std::map<int, iconv_t> m_Open;
};

// ---------------------------------------------------------------- reader ---

enum TDest { dText, dSkip, dFontTable, dColorTable };
// Which of the character classes \loch, \hich and \dbch the text now belongs to. Only mDbch
// changes the result: it makes the associated font, size, bold and italic win over the plain ones
// where they are set.
enum TMode { mLoch, mHich, mDbch };

// What a group inherits from the one around it and gives back at its end. It is copied whole when
// a group first changes something, so only values that follow the braces belong here; the font and
// colour tables and the document's code page live in the reader itself.
struct TState {
    TDest Dest = dText;
    // -1 until a font is chosen; \deff fills it in when it is still unset.
    int Font = -1;
    int Size2 = 24;          // half points
    bool Bold = false, Italic = false, Underline = false, Strike = false;
    int Color = 0, Back = 0;
    TMode Mode = mLoch;
    bool Rtl = false;
    // The associated values, -1 for not given. Example: after \fs24\dbch\afs21 text is 10.5
    // points, and after a following \loch it is 12 again, as Size2 was left alone.
    int AFont = -1, ASize2 = -1, ABold = -1, AItalic = -1;
    int Uc = 1;
    TRtfCodec::TAlign Align = TRtfCodec::alLeft;
};

struct TFontEntry {
    QString Name;
    int NameId = -1;         // the interned name; -1 for an empty name
    // 0 while neither \fcharset nor \cpg has named a page; the document's page then applies.
    int CodePage = 0;
    // The name's bytes as collected so far. They are decoded when the name ends, since a
    // double-byte character arrives as two separate bytes.
    std::string NameBytes;
};

// What makes a run's format, with the font by its interned name and the
// colours by value, so that a run boundary compares a few integers however
// long the font names are.
struct TRunKey {
    int FontId = -1;
    int Size2 = 0;
    bool Bold = false, Italic = false, Underline = false, Strike = false;
    long Color = -1, Back = -1;   // 0xRRGGBB, or -1 for none
    bool operator==(const TRunKey&) const = default;
};

// Words that open a group whose contents are not body text. Meeting one sets the destination to
// dSkip, which nested groups inherit, until the closing brace restores the state from before it. A
// word added here makes the rest of its group disappear from the result.
const std::unordered_set<std::string>& SkippedDestinations()
{
    static const std::unordered_set<std::string> s = {
        "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
        "footerf", "footnote", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "pgdsctbl",
        "object", "shp", "shpinst", "shppict", "nonshppict", "themedata", "colorschememapping", "latentstyles",
        "datastore", "xmlnstbl", "mmathPr", "fldinst", "filetbl", "bkmkstart", "bkmkend", "annotation", "atnid",
        "atnauthor", "txe", "xe", "tc", "userprops", "docvar", "listtext", "pntext", "pntxta", "pntxtb",
        "template", "fchars", "lchars", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "objdata", "comment",
        "doccomm", "author", "title", "subject", "operator", "keywords", "company", "category", "hlinkbase",
        "falt", "panose", "fname", "macpict", "wmetafile", "dibitmap", "wbitmap", "blipuid", "sp", "sn", "sv",
        "do", "background", "printim", "creatim", "revtim", "buptim", "nextfile", "private", "upr", "ud"};
    return s;
}

// Single-pass reader, good for one Run: its position, tables and counters are not reset. It holds
// the input and the output by reference, so both must outlive it, and the output may be partly
// filled when Run fails.
class TReader {
public:
    TReader(const std::string& in, TRtfCodec::TDocument& out, const TRtfCodec::TLimits& limits)
        : m_In(in), m_Out(out), m_Limits(limits)
    {
    }

    // Tells a failure caused by the limits from one caused by malformed input, after Run has
    // returned false.
    bool OverLimits() const { return m_Over; }

    bool Run(std::string& error)
    {
        size_t i = 0;
        while (i < m_In.size() && std::isspace(static_cast<unsigned char>(m_In[i])))
            ++i;
        // compare accepts a position equal to the length and then finds an empty string, so empty
        // or all-blank input ends here as "not RTF" without an exception.
        if (m_In.compare(i, 5, "{\\rtf") != 0) {
            error = "not RTF";
            return false;
        }
        m_Pos = i;
        bool closed = false;
        while (m_Pos < m_In.size()) {
            const char c = m_In[m_Pos++];
            switch (c) {
            case '{':
                FlushBytes();
                if (m_Depth >= TRtfCodec::kMaxDepth) {
                    error = "groups nested deeper than " + std::to_string(TRtfCodec::kMaxDepth) + " levels";
                    return false;
                }
                // Opening a group copies no state. Touch does that when the group first changes
                // something, so a long nest of plain braces costs just this counter.
                ++m_Depth;
                break;
            case '}':
                FlushBytes();
                if (m_Depth == 0) {
                    error = "unbalanced groups";
                    return false;
                }
                // Runs before the state is restored, because it has to see the destination of the
                // group that is ending to know whether a font name is still open.
                EndGroup();
                // A group that changed nothing has no saved entry, and the top entry then belongs
                // to an outer group. The depth comparison keeps that entry from being taken too
                // early.
                if (!m_Saved.empty() && m_Saved.back().Depth == m_Depth) {
                    m_S = m_Saved.back().State;
                    m_Saved.pop_back();
                }
                --m_Depth;
                m_Dirty = true;
                if (m_Depth == 0)
                    closed = true;
                break;
            case '\\':
                if (!Control(error))
                    return false;
                break;
            // Raw line ends are layout of the file and not text. They are passed over without
            // flushing, so a double-byte character whose \' bytes are split across two lines still
            // decodes as one.
            case '\r':
            case '\n':
                break;
            default:
                Char(static_cast<unsigned char>(c));
                break;
            }
            // The brace that closes the first group ends the document; whatever follows it is not
            // read.
            if (closed)
                break;
            if (m_Over) {
                error = "more text than the limits";
                return false;
            }
        }
        if (!closed) {
            error = "the RTF ends inside a group";
            return false;
        }
        FlushBytes();
        // A last paragraph without its \par counts when it holds text, or
        // when it is the only one.
        if (!m_Para.Runs.empty() || m_Out.Paragraphs.empty()) {
            m_Para.Align = m_S.Align;
            m_Out.Paragraphs.push_back(std::move(m_Para));
        }
        if (m_Out.Paragraphs.size() > m_Limits.Paragraphs) {
            m_Over = true;
            error = "more text than the limits";
            return false;
        }
        return true;
    }

private:
    // ---- control words and symbols
    bool Control(std::string& error)
    {
        if (m_Pos >= m_In.size()) {
            error = "truncated control word";
            return false;
        }
        const char c = m_In[m_Pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_Pos;
            switch (c) {
            case '\'': {
                if (m_Pos + 2 > m_In.size()) {
                    error = "truncated \\' byte";
                    return false;
                }
                // Two hex digits make one byte: \'c4 gives 12 and 4, so 12 * 16 + 4 = 196. The
                // value goes to Byte even when it is below 0x80, because it may be the second half
                // of a double-byte character.
                int hi = Hex(m_In[m_Pos]), lo = Hex(m_In[m_Pos + 1]);
                m_Pos += 2;
                if (hi < 0 || lo < 0)
                    return true;   // not a byte: dropped
                Byte(static_cast<unsigned char>(hi * 16 + lo));
                return true;
            }
            case '{':
            case '}':
            case '\\':
                Char(static_cast<unsigned char>(c));
                return true;
            case '~': Symbol(0x00A0); return true;
            case '_': Symbol(0x2011); return true;
            case '-': Symbol(0); return true;   // optional hyphen: not shown
            case '*':
                FlushBytes();
                // Marks the group as one a reader may ignore, and here it is ignored whatever word
                // comes next. The state is saved first so that the closing brace brings the old
                // destination back.
                Touch();
                m_S.Dest = dSkip;
                return true;
            // A backslash before a raw line end means the same as \par, so it takes the same way
            // through Word.
            case '\r':
            case '\n':
                Word("par", false, 0);
                return true;
            case '\t':
                Symbol('\t');
                return true;
            default:
                Symbol(0);
                return true;
            }
        }
        size_t start = m_Pos;
        while (m_Pos < m_In.size() && m_Pos - start < 32 && std::isalpha(static_cast<unsigned char>(m_In[m_Pos])))
            ++m_Pos;
        std::string word = m_In.substr(start, m_Pos - start);
        bool hasArg = false;
        long arg = 0;
        bool neg = false;
        if (m_Pos < m_In.size() && m_In[m_Pos] == '-') {
            neg = true;
            ++m_Pos;
        }
        size_t digits = m_Pos;
        while (m_Pos < m_In.size() && m_Pos - digits < 10 && std::isdigit(static_cast<unsigned char>(m_In[m_Pos]))) {
            arg = arg * 10 + (m_In[m_Pos] - '0');
            ++m_Pos;
        }
        hasArg = m_Pos > digits;
        if (neg)
            arg = -arg;
        // One space after a control word belongs to the word and is not text. A second one is: "\b
        // x" shows a space before the x.
        if (m_Pos < m_In.size() && m_In[m_Pos] == ' ')
            ++m_Pos;
        if (word == "bin") {
            // The data is raw and may contain braces and backslashes, so it is jumped over as a
            // block. Comparing with the bytes that remain, and not adding to the position first,
            // keeps a huge length from overflowing.
            if (arg < 0 || size_t(arg) > m_In.size() - m_Pos) {
                error = "truncated \\bin data";
                return false;
            }
            m_Pos += size_t(arg);
            return true;
        }
        if (word == "u") {
            if (!hasArg) {
                error = "\\u without a number";
                return false;
            }
            // The number is a signed 16-bit value, so units above 32767 come as negatives: -10179
            // + 65536 = 55357, which is 0xD83D. Characters beyond U+FFFF arrive as two such words,
            // and their halves meet again in the text of the run.
            long v = arg < 0 ? arg + 65536 : arg;
            Symbol(char16_t(v & 0xFFFF), true);
            m_Skip = m_S.Uc;
            return true;
        }
        Word(word, hasArg, int(arg));
        return true;
    }

    // Applies one control word. The order of the tests is the logic: document-wide settings first,
    // then the skipped destinations, then the words of the two tables, and last those of the body,
    // so a word such as \f can mean one thing in the font table and another in the text.
    void Word(const std::string& w, bool hasArg, int arg)
    {
        FlushBytes();
        // A control word ends the fallback of a \uN.
        m_Skip = 0;
        Touch();
        // A switch without a number is on and with 0 it is off: \b and \b1 start bold, \b0 ends
        // it.
        const bool on = !hasArg || arg != 0;
        if (w == "uc") {
            m_S.Uc = std::max(0, arg);
            return;
        }
        if (w == "ansicpg") {
            if (arg > 0)
                m_DocCodePage = arg;
            return;
        }
        if (w == "mac") { m_DocCodePage = 10000; return; }
        if (w == "pc") { m_DocCodePage = 437; return; }
        if (w == "pca") { m_DocCodePage = 850; return; }
        if (w == "deff") { m_DefFont = arg; if (m_S.Font < 0) m_S.Font = arg; return; }
        // The words above still count inside a skipped group. From here on a skipped group changes
        // nothing, so formatting words in a header or a picture do not touch the text.
        if (m_S.Dest == dSkip)
            return;
        if (w == "fonttbl") { m_S.Dest = dFontTable; return; }
        if (w == "colortbl") { m_S.Dest = dColorTable; m_ColorStarted = false; return; }
        if (SkippedDestinations().count(w)) {
            m_S.Dest = dSkip;
            return;
        }
        if (m_S.Dest == dFontTable) {
            // Selects the entry that later name bytes and charset words fill. Indexing the map
            // creates the entry, so the numbers may have gaps and come in any order.
            if (w == "f") { m_FontIndex = arg; m_Fonts[arg]; }
            else if (w == "fcharset") { if (int cp = CodePageOfCharset(arg)) m_Fonts[m_FontIndex].CodePage = cp; }
            else if (w == "cpg") { if (arg > 0) m_Fonts[m_FontIndex].CodePage = arg; }
            return;
        }
        if (m_S.Dest == dColorTable) {
            if (w == "red") { m_Rgb[0] = arg; m_ColorStarted = true; }
            else if (w == "green") { m_Rgb[1] = arg; m_ColorStarted = true; }
            else if (w == "blue") { m_Rgb[2] = arg; m_ColorStarted = true; }
            return;
        }
        // ---- the text
        if (w == "par" || w == "sect" || w == "page" || w == "row") { EndParagraph(); return; }
        if (w == "line") { Symbol(0x2028); return; }
        // A table is flattened: its cells are separated by tabs and its row end closes the
        // paragraph.
        if (w == "tab" || w == "cell") { Symbol('\t'); return; }
        if (w == "emdash") { Symbol(0x2014); return; }
        if (w == "endash") { Symbol(0x2013); return; }
        if (w == "lquote") { Symbol(0x2018); return; }
        if (w == "rquote") { Symbol(0x2019); return; }
        if (w == "ldblquote") { Symbol(0x201C); return; }
        if (w == "rdblquote") { Symbol(0x201D); return; }
        if (w == "bullet") { Symbol(0x2022); return; }
        if (w == "emspace") { Symbol(0x2003); return; }
        if (w == "enspace") { Symbol(0x2002); return; }
        if (w == "qmspace") { Symbol(0x2005); return; }
        if (w == "pard") { m_S.Align = TRtfCodec::alLeft; return; }
        if (w == "ql") { m_S.Align = TRtfCodec::alLeft; return; }
        if (w == "qc") { m_S.Align = TRtfCodec::alCenter; return; }
        if (w == "qr") { m_S.Align = TRtfCodec::alRight; return; }
        if (w == "qj" || w == "qd") { m_S.Align = TRtfCodec::alJustify; return; }
        // From here a word may change the look of the text. Emit then compares the format again;
        // setting the mark for a word that turns out to change nothing costs one comparison and
        // splits no run.
        m_Dirty = true;
        if (w == "plain") {
            TState fresh;
            fresh.Dest = m_S.Dest;
            fresh.Uc = m_S.Uc;
            fresh.Align = m_S.Align;
            fresh.Font = m_DefFont;
            m_S = fresh;
            return;
        }
        if (w == "f") { m_S.Font = arg; return; }
        if (w == "fs") { if (arg > 0) m_S.Size2 = arg; return; }
        if (w == "b") { m_S.Bold = on; return; }
        if (w == "i") { m_S.Italic = on; return; }
        if (w == "strike") { m_S.Strike = on; return; }
        if (w == "striked") { m_S.Strike = on; return; }
        if (w == "ulnone") { m_S.Underline = false; return; }
        if (w == "ulc") return;
        if (w.rfind("ul", 0) == 0 && (w.size() == 2 || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth"
                                      || w == "uldash" || w == "ulwave" || w == "uldashd" || w == "uldashdd"
                                      || w == "ulhwave" || w == "ulldash" || w == "ulthd" || w == "ululdbwave")) {
            m_S.Underline = on;
            return;
        }
        if (w == "cf") { m_S.Color = arg; return; }
        // Three ways to give a background end in one value, and the last one met wins.
        if (w == "highlight" || w == "cb" || w == "chcbpat") { m_S.Back = arg; return; }
        if (w == "loch") { m_S.Mode = mLoch; return; }
        if (w == "hich") { m_S.Mode = mHich; return; }
        if (w == "dbch") { m_S.Mode = mDbch; return; }
        if (w == "rtlch") { m_S.Rtl = true; return; }
        if (w == "ltrch") { m_S.Rtl = false; return; }
        // Associated properties: kept for East Asian text, not for the
        // right-to-left script.
        if (m_S.Rtl)
            return;
        if (w == "af") { if (m_S.Mode == mDbch) m_S.AFont = arg; return; }
        if (w == "afs") { if (m_S.Mode == mDbch && arg > 0) m_S.ASize2 = arg; return; }
        if (w == "ab") { if (m_S.Mode == mDbch) m_S.ABold = on ? 1 : 0; return; }
        if (w == "ai") { if (m_S.Mode == mDbch) m_S.AItalic = on ? 1 : 0; return; }
    }

    // Keeps the state of the group it is in before the first change.
    void Touch()
    {
        // The depth test makes this save once per group: later words of the same group find their
        // own entry on top. Example: in {\b\i x} the \b saves the plain state, the \i saves
        // nothing, and the brace restores the plain state.
        if (m_Depth > 0 && (m_Saved.empty() || m_Saved.back().Depth != m_Depth))
            m_Saved.push_back({m_Depth, m_S});
    }

    static int Hex(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // ---- characters
    void Char(unsigned char c)
    {
        if (c >= 0x80) {
            Byte(c);
            return;
        }
        // Fallback characters are dropped before the destination is looked at, so they are counted
        // the same way in a font name as in the text.
        if (m_Skip > 0) {
            --m_Skip;
            return;
        }
        FlushBytes();
        switch (m_S.Dest) {
        case dSkip:
            return;
        case dFontTable:
            if (c == ';') {
                FinishFontName();
            } else {
                m_Fonts[m_FontIndex].NameBytes += char(c);
            }
            return;
        case dColorTable:
            if (c == ';') {
                // An entry closed without a colour word is kept as an invalid colour, meaning the
                // automatic one. That differs from black, which is written out as three zeros. The
                // entry has to be stored even so, since \cf counts by position.
                m_Colors.push_back(m_ColorStarted ? QColor(m_Rgb[0] & 255, m_Rgb[1] & 255, m_Rgb[2] & 255) : QColor());
                m_Rgb[0] = m_Rgb[1] = m_Rgb[2] = 0;
                m_ColorStarted = false;
            }
            return;
        case dText:
            // Other control characters below 0x20 that stand raw in the text are dropped.
            if (c == '\t') {
                Emit(QString(QChar('\t')));
            } else if (c >= 0x20) {
                Emit(QString(QChar(c)));
            }
            return;
        }
    }

    void Byte(unsigned char b)
    {
        if (m_Skip > 0) {
            --m_Skip;
            return;
        }
        if (m_S.Dest == dSkip || m_S.Dest == dColorTable)
            return;
        if (m_S.Dest == dFontTable) {
            m_Fonts[m_FontIndex].NameBytes += char(b);
            return;
        }
        // Text bytes are gathered and not decoded one by one: in a font of charset 134, \'c4\'e3
        // has to reach the decoder as a pair to become the one character U+4F60.
        m_Bytes += char(b);
    }

    // A character given by value (\uN and the named symbols); 0 shows nothing.
    void Symbol(char16_t ch, bool unicode = false)
    {
        if (!unicode && m_Skip > 0) {
            --m_Skip;
            return;
        }
        FlushBytes();
        if (ch == 0)
            return;
        if (m_S.Dest == dFontTable) {
            // A name given in Unicode: kept as UTF-8 among the name bytes.
            m_Fonts[m_FontIndex].NameUnicode += QChar(ch);
            return;
        }
        if (m_S.Dest != dText)
            return;
        Emit(QString(QChar(ch)));
    }

    // The page for the waiting bytes: that of the font in force, with the associated font first in
    // \dbch text, else the document's. The answer depends on the state at the moment of the call.
    int CodePage() const
    {
        int font = m_S.Mode == mDbch && m_S.AFont >= 0 ? m_S.AFont : m_S.Font;
        auto it = m_Fonts.find(font);
        if (it != m_Fonts.end() && it->second.CodePage > 0)
            return it->second.CodePage;
        return m_DocCodePage;
    }

    void FlushBytes()
    {
        if (m_Bytes.empty())
            return;
        std::string bytes;
        // Swapping empties the buffer before anything else happens, so the bytes are used up even
        // when the destination is not text.
        bytes.swap(m_Bytes);
        // A zero byte (\'00) is no text, as \u0 is not.
        if (m_S.Dest == dText)
            Emit(m_Decoders.Decode(bytes, CodePage()).remove(QChar(0)));
    }

    void FinishFontName()
    {
        TFontEntryEx& f = m_Fonts[m_FontIndex];
        int cp = f.CodePage > 0 ? f.CodePage : m_DocCodePage;
        QString name = m_Decoders.Decode(f.NameBytes, cp) + f.NameUnicode;
        // Cleared so that EndGroup, which looks for a name left open, does not finish this entry
        // again with an empty one.
        f.NameBytes.clear();
        f.NameUnicode.clear();
        f.Name = name.trimmed();
        f.NameId = f.Name.isEmpty() ? -1 : Intern(f.Name);
    }

    // One id per distinct font name, so that two entries of one name make
    // one run, as their names would compare.
    int Intern(const QString& name)
    {
        auto it = m_NameIds.find(name);
        if (it != m_NameIds.end())
            return it.value();
        const int id = int(m_NameIds.size());
        m_NameIds.insert(name, id);
        return id;
    }

    void EndGroup()
    {
        // A font entry whose name has no closing ';'.
        if (m_S.Dest == dFontTable && (!m_Fonts[m_FontIndex].NameBytes.empty()
                                       || !m_Fonts[m_FontIndex].NameUnicode.isEmpty()))
            FinishFontName();
        m_Skip = 0;
    }

    // ---- runs and paragraphs
    void Emit(const QString& text)
    {
        if (text.isEmpty() || m_S.Dest != dText)
            return;
        // The key is worked out only after a possible change, not for each character. If it equals
        // the last one the run goes on: in "a{\b }b" with the space taken by \b, no bold text
        // appears and "ab" stays one run.
        if (m_Dirty || m_Para.Runs.empty()) {
            const TRunKey key = Key();
            m_Dirty = false;
            if (m_Para.Runs.empty() || !(key == m_RunKey)) {
                m_Para.Runs.push_back(RunOf(key));
                m_RunKey = key;
            }
        }
        m_Para.Runs.back().Text += text;
        // Counted in UTF-16 units, so a character beyond U+FFFF counts as two. Paragraph ends are
        // not counted here; they have a limit of their own.
        m_Chars += size_t(text.size());
        if (m_Chars > m_Limits.Chars)
            m_Over = true;
    }

    int FontNow() const
    {
        return m_S.Mode == mDbch && m_S.AFont >= 0 ? m_S.AFont : m_S.Font;
    }

    long ColorAt(int index) const
    {
        // Entry 0 is the automatic colour, and an index outside the table or an entry without a
        // colour is treated the same way: no colour set.
        if (index <= 0 || size_t(index) >= m_Colors.size() || !m_Colors[size_t(index)].isValid())
            return -1;
        return long(m_Colors[size_t(index)].rgb() & 0xFFFFFF);
    }

    TRunKey Key() const
    {
        TRunKey k;
        const bool asian = m_S.Mode == mDbch;
        auto it = m_Fonts.find(FontNow());
        if (it != m_Fonts.end())
            k.FontId = it->second.NameId;
        k.Size2 = asian && m_S.ASize2 > 0 ? m_S.ASize2 : m_S.Size2;
        k.Bold = asian && m_S.ABold >= 0 ? m_S.ABold != 0 : m_S.Bold;
        k.Italic = asian && m_S.AItalic >= 0 ? m_S.AItalic != 0 : m_S.Italic;
        k.Underline = m_S.Underline;
        k.Strike = m_S.Strike;
        k.Color = ColorAt(m_S.Color);
        k.Back = ColorAt(m_S.Back);
        return k;
    }

    // Must be given a key made from the present state. The key holds plain numbers, and the font
    // name and colours are fetched again through the state's own indices; a key colour of 0 or
    // more proves that its index is valid.
    TRtfCodec::TRun RunOf(const TRunKey& k) const
    {
        TRtfCodec::TRun r;
        auto it = m_Fonts.find(FontNow());
        if (it != m_Fonts.end())
            r.Font = it->second.Name;   // shared, not copied
        r.PointSize = k.Size2 / 2.0;
        r.Bold = k.Bold;
        r.Italic = k.Italic;
        r.Underline = k.Underline;
        r.StrikeOut = k.Strike;
        if (k.Color >= 0)
            r.Color = m_Colors[size_t(m_S.Color)];
        if (k.Back >= 0)
            r.Background = m_Colors[size_t(m_S.Back)];
        return r;
    }

    void EndParagraph()
    {
        if (m_S.Dest != dText)
            return;
        // The alignment in force at the \par counts, not the one at the paragraph's first
        // character.
        m_Para.Align = m_S.Align;
        m_Out.Paragraphs.push_back(std::move(m_Para));
        // A moved-from paragraph has no promised contents, and Emit relies on an empty run list to
        // start a new run, so a fresh one is put in place.
        m_Para = TRtfCodec::TParagraph();
        m_Dirty = true;
        if (m_Out.Paragraphs.size() > m_Limits.Paragraphs)
            m_Over = true;
    }

    struct TFontEntryEx : TFontEntry {
        QString NameUnicode;
    };

    const std::string& m_In;
    TRtfCodec::TDocument& m_Out;
    const TRtfCodec::TLimits m_Limits;
    size_t m_Chars = 0;
    bool m_Over = false;
    size_t m_Pos = 0;
    TState m_S;
    // Groups open, and the states to restore at their ends: a group saves
    // the state once, when its first control word may change it, so the
    // memory follows the depth of the groups that change something.
    struct TSaved {
        int Depth;
        TState State;
    };
    int m_Depth = 0;
    std::vector<TSaved> m_Saved;
    std::map<int, TFontEntryEx> m_Fonts;
    QHash<QString, int> m_NameIds;
    // The format of the last run opened. It means something only while the paragraph has runs,
    // which Emit checks first.
    TRunKey m_RunKey;
    int m_FontIndex = 0;
    int m_DefFont = 0;
    std::vector<QColor> m_Colors;
    int m_Rgb[3] = {0, 0, 0};
    bool m_ColorStarted = false;
    // Used for bytes whose font names no page, until \ansicpg, \mac, \pc or \pca says otherwise.
    int m_DocCodePage = 1252;
    int m_Skip = 0;
    std::string m_Bytes;
    TDecoders m_Decoders;
    TRtfCodec::TParagraph m_Para;
    bool m_Dirty = true;
};

// ---------------------------------------------------------------- writer ---

void PutNumber(std::string& out, const char* word, long n)
{
    // Adds no delimiter after the number. The caller has to follow it with something that is not a
    // digit, or the number would grow.
    out += '\\';
    out += word;
    out += std::to_string(n);
}

// Text of the body or of a font name: printable ASCII as it is, the three
// special characters escaped, a line break (U+2028) as \line, everything
// else (control characters and U+2029 among them) as \uN with '?' after it,
// so that what was read is written back as it was.
void PutText(std::string& out, const QString& text)
{
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == 0x2028) {
            out += "\\line ";
        } else if (c == 0x00A0) {
            out += "\\~";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c == 0) {
            // not text
        } else {
            PutNumber(out, "u", c > 32767 ? long(c) - 65536 : long(c));
            out += '?';
        }
    }
}

// The family a piece of text is shown in: the first one its own format names, else that of the
// document's default font. The format is asked only if it sets a family, since its font would
// otherwise answer with a default unrelated to this document.
QString FamilyOf(const QTextCharFormat& fmt, const QFont& def)
{
    if (fmt.hasProperty(QTextFormat::FontFamilies) || fmt.hasProperty(QTextFormat::FontFamily)) {
        const QFont f = fmt.font();
        const QStringList fams = f.families();
        if (!fams.isEmpty() && !fams.first().isEmpty())
            return fams.first();
        if (!f.family().isEmpty())
            return f.family();
    }
    const QStringList fams = def.families();
    return fams.isEmpty() ? def.family() : fams.first();
}

double PointSizeOf(const QTextCharFormat& fmt, const QFont& def)
{
    if (fmt.hasProperty(QTextFormat::FontPointSize) && fmt.fontPointSize() > 0)
        return fmt.fontPointSize();
    if (def.pointSizeF() > 0)
        return def.pointSizeF();
    // A font sized in pixels has no point size. The factor assumes 96 pixels to the inch, so 16
    // pixels become 12 points.
    if (def.pixelSize() > 0)
        return def.pixelSize() * 0.75;
    return 12;
}
}

// Line feeds stand between paragraphs and not after the last, so one paragraph gives no line feed
// and two empty ones give a single one. Line breaks inside a paragraph stay as U+2028.
QString TRtfCodec::TDocument::PlainText() const
{
    QString s;
    for (size_t p = 0; p < Paragraphs.size(); ++p) {
        if (p > 0)
            s += '\n';
        for (const TRun& r : Paragraphs[p].Runs)
            s += r.Text;
    }
    return s;
}

bool TRtfCodec::LooksLikeRtf(const std::string& bytes)
{
    size_t i = 0;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i])))
        ++i;
    return bytes.compare(i, 5, "{\\rtf") == 0;
}

bool TRtfCodec::Parse(const std::string& bytes, TDocument& out, std::string* error)
{
    return Parse(bytes, out, error, TLimits(), nullptr);
}

bool TRtfCodec::Parse(const std::string& bytes, TDocument& out, std::string* error, const TLimits& limits,
                      bool* overLimits)
{
    std::string err;
    if (overLimits)
        *overLimits = false;
    // Refused before any parsing. This cap is separate from the caller's limits, so overLimits
    // stays false here.
    if (bytes.size() > kMaxBytes) {
        if (error)
            *error = "the RTF is too large";
        return false;
    }
    // Parsed into a local model that is moved to the caller at the very end, so out keeps its old
    // contents on every failure, an exception such as running out of memory included.
    TDocument doc;
    try {
        TReader reader(bytes, doc, limits);
        if (!reader.Run(err)) {
            if (error)
                *error = err;
            if (overLimits)
                *overLimits = reader.OverLimits();
            return false;
        }
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
    out = std::move(doc);
    return true;
}

// Replaces the document's contents with the model. The edit block makes the insertions one step
// for layout and undo.
void TRtfCodec::Apply(const TDocument& model, QTextDocument& doc)
{
    doc.clear();
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (size_t p = 0; p < model.Paragraphs.size(); ++p) {
        const TParagraph& para = model.Paragraphs[p];
        if (p > 0)
            c.insertBlock();
        // insertBlock hands on the format of the block before it, so each paragraph gets a fresh
        // one with its own alignment. AlignAbsolute keeps left and right as the RTF means them,
        // where Qt would otherwise mirror them in right-to-left text.
        QTextBlockFormat bf;
        switch (para.Align) {
        case alLeft: bf.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
        case alCenter: bf.setAlignment(Qt::AlignHCenter); break;
        case alRight: bf.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
        case alJustify: bf.setAlignment(Qt::AlignJustify); break;
        }
        c.setBlockFormat(bf);
        bool first = true;
        for (const TRun& r : para.Runs) {
            QTextCharFormat f;
            if (!r.Font.isEmpty())
                f.setFontFamilies({r.Font});
            if (r.PointSize > 0)
                f.setFontPointSize(r.PointSize);
            // Weight, italic, underline and strike-out are set even when off, so a bold or italic
            // default font of the document does not show through text that was read as plain.
            f.setFontWeight(r.Bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.Italic);
            f.setFontUnderline(r.Underline);
            f.setFontStrikeOut(r.StrikeOut);
            if (r.Color.isValid())
                f.setForeground(r.Color);
            if (r.Background.isValid())
                f.setBackground(r.Background);
            // The block's own character format follows the first run, so that text typed into the
            // paragraph once it is emptied keeps that look. A paragraph without runs is left with
            // what it has.
            if (first) {
                c.setBlockCharFormat(f);
                first = false;
            }
            c.insertText(r.Text, f);
        }
    }
    c.endEditBlock();
}

// Parses completely before touching the document, so a failed read leaves the editor's contents as
// they were.
bool TRtfCodec::Read(const std::string& bytes, QTextDocument& doc, std::string* error)
{
    TDocument model;
    if (!Parse(bytes, model, error))
        return false;
    Apply(model, doc);
    return true;
}

// The reverse of Apply. Properties a fragment does not set are filled in from the document's
// default font, so the model stands on its own and can be written without the document.
TRtfCodec::TDocument TRtfCodec::Model(const QTextDocument& doc)
{
    TDocument out;
    const QFont def = doc.defaultFont();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        TParagraph para;
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            para.Align = alCenter;
        else if (a & Qt::AlignJustify)
            para.Align = alJustify;
        else if (a & Qt::AlignRight)
            para.Align = alRight;
        else
            para.Align = alLeft;
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat fmt = frag.charFormat();
            TRun r;
            r.Text = frag.text();
            r.Font = FamilyOf(fmt, def);
            r.PointSize = PointSizeOf(fmt, def);
            // RTF knows bold or not bold, so weights from DemiBold up count as bold and lighter
            // ones as normal.
            r.Bold = fmt.hasProperty(QTextFormat::FontWeight) ? fmt.fontWeight() >= QFont::DemiBold : def.bold();
            r.Italic = fmt.hasProperty(QTextFormat::FontItalic) ? fmt.fontItalic() : def.italic();
            // The default font's underline counts only when the format says nothing in either of
            // the two properties, so an underline switched off on purpose stays off.
            r.Underline = fmt.fontUnderline() || (!fmt.hasProperty(QTextFormat::FontUnderline)
                                                  && !fmt.hasProperty(QTextFormat::TextUnderlineStyle)
                                                  && def.underline());
            r.StrikeOut = fmt.hasProperty(QTextFormat::FontStrikeOut) ? fmt.fontStrikeOut() : def.strikeOut();
            // A brush without a style means no colour was set. Asking for its colour anyway would
            // turn automatic text into explicitly black text.
            if (fmt.foreground().style() != Qt::NoBrush)
                r.Color = fmt.foreground().color();
            if (fmt.background().style() != Qt::NoBrush)
                r.Background = fmt.background().color();
            para.Runs.push_back(std::move(r));
        }
        out.Paragraphs.push_back(std::move(para));
    }
    return out;
}

std::string TRtfCodec::Write(const QTextDocument& doc)
{
    return Write(Model(doc));
}

std::string TRtfCodec::Write(const TDocument& model)
{
    // The tables of what the runs use, in order of first use. Runs read from
    // one font entry share its name's storage: such a name is looked up by
    // where it is stored, not by its characters, however long it is.
    std::vector<QString> fonts;
    std::vector<QColor> colors;
    QHash<QString, int> fontIds;
    std::unordered_map<const QChar*, int> fontAt;
    QHash<QRgb, int> colorIds;
    auto fontIndex = [&](const QString& name) {
        const QChar* at = name.constData();
        // The strings of the model stay alive and unchanged during the call, so an address keeps
        // meaning the same storage. The length is compared as well, since one address alone does
        // not fix how much of it a name uses.
        if (auto it = fontAt.find(at); it != fontAt.end() && fonts[size_t(it->second)].size() == name.size())
            return it->second;
        int id;
        if (auto it = fontIds.find(name); it != fontIds.end()) {
            id = it.value();
        } else {
            id = int(fonts.size());
            fonts.push_back(name);
            fontIds.insert(name, id);
        }
        fontAt[at] = id;
        return id;
    };
    auto colorIndex = [&](const QColor& c) {
        if (!c.isValid())
            return 0;
        // Colours are told apart without their alpha, which the colour table cannot hold.
        const QRgb rgb = c.rgb() & 0xFFFFFF;
        if (auto it = colorIds.find(rgb); it != colorIds.end())
            return it.value();
        colors.push_back(c);
        // Indices start at 1 because 0 stands for the automatic colour. The first colour met
        // becomes \cf1, the first entry after the empty one at the head of the table.
        colorIds.insert(rgb, int(colors.size()));
        return int(colors.size());
    };

    // The tables must precede the text that refers to them, yet their contents are known only once
    // the runs have been seen, so the body is built apart and appended last.
    std::string body;
    body.reserve(1024);
    for (const TParagraph& para : model.Paragraphs) {
        body += "\\pard";
        switch (para.Align) {
        case alLeft: body += "\\ql"; break;
        case alCenter: body += "\\qc"; break;
        case alRight: body += "\\qr"; break;
        case alJustify: body += "\\qj"; break;
        }
        for (const TRun& r : para.Runs) {
            // Skipped before the index lookups, so a run without text adds no font or colour to
            // the tables.
            if (r.Text.isEmpty())
                continue;
            // A group for each run lets its formatting end at the brace, so no word for switching
            // something off has to be written.
            body += '{';
            PutNumber(body, "f", fontIndex(r.Font.isEmpty() ? QStringLiteral("Arial") : r.Font));
            // In half points, rounded to the nearest: 10.5 points become \fs21. A run without a
            // size is written as 12 points.
            PutNumber(body, "fs", std::lround((r.PointSize > 0 ? r.PointSize : 12) * 2));
            if (r.Bold)
                body += "\\b";
            if (r.Italic)
                body += "\\i";
            if (r.Underline)
                body += "\\ul";
            if (r.StrikeOut)
                body += "\\strike";
            if (int c = colorIndex(r.Color))
                PutNumber(body, "cf", c);
            if (int c = colorIndex(r.Background))
                PutNumber(body, "chcbpat", c);
            // Ends the last control word. Without it a text starting with a digit would join the
            // number before it, and "5" after \fs24 would read as \fs245.
            body += ' ';
            PutText(body, r.Text);
            body += '}';
        }
        // Written after the last paragraph too. The reader adds no paragraph for the empty rest
        // behind it, so two paragraphs come back as two.
        body += "\\par\r\n";
    }
    // A document without text still gets one font, as \deff0 in the header refers to entry 0.
    if (fonts.empty())
        fonts.push_back(QStringLiteral("Arial"));

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl";
    TDecoders enc;
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{";
        PutNumber(out, "f", long(i));
        bool ascii = true;
        for (QChar ch : fonts[i])
            if (ch.unicode() >= 0x80)
                ascii = false;
        std::string gbk;
        if (!ascii && enc.Encode(fonts[i], 936, gbk)) {
            // As word processors write East Asian names: bytes of the
            // font's own code page.
            out += "\\fnil\\fcharset134 ";
            static const char* hex = "0123456789abcdef";
            for (unsigned char b : gbk) {
                if (b >= 0x80) {
                    out += "\\'";
                    out += hex[b >> 4];
                    out += hex[b & 15];
                } else if (b == '\\' || b == '{' || b == '}' || b == ';') {
                    continue;
                } else {
                    out += char(b);
                }
            }
        } else {
            out += "\\fnil\\fcharset0 ";
            // A ';' ends a name in the font table, so one inside the name would cut it short
            // there.
            QString name = fonts[i];
            name.remove(';');
            PutText(out, name);
        }
        out += ";}";
    }
    out += "}\r\n";
    if (!colors.empty()) {
        // The ';' straight after the word is entry 0, the automatic colour. One red text gives
        // {\colortbl;\red255\green0\blue0;}, where red is entry 1.
        out += "{\\colortbl;";
        for (const QColor& c : colors) {
            PutNumber(out, "red", c.red());
            PutNumber(out, "green", c.green());
            PutNumber(out, "blue", c.blue());
            out += ';';
        }
        out += "}\r\n";
    }
    out += "\\viewkind4\r\n";
    out += body;
    out += "}\r\n";
    return out;
}
