#pragma once
// The user manual as a PDF: the chapters of one language (Markdown files,
// one a chapter, read in the order of their names) with the pictures the
// picture tool took, laid out by QTextDocument on A4 pages and written by
// QPdfWriter.
//
// What the chapters may use is what Qt's Markdown reader knows (headings,
// paragraphs, emphasis, lists, tables); each chapter begins with its title
// as a first-level heading and starts on a new page. A picture stands on a
// line of its own as ![caption](pictures/<name>.png): it is shown no wider
// than the text, centred, and followed by its numbered caption. The first
// page holds the manual's title and the contents with the page of each
// chapter; every other page has the title and its number at its foot.
//
// A chapter without a title, a picture that is missing or unreadable, or a
// PDF that cannot be written fails the whole run: no manual is better than
// one with holes.
#include <string>
#include <vector>

class QTextDocument;

class TManualPdf {
public:
    struct TOptions {
        std::string Title;          // of the manual
        std::string Subtitle;       // under the title on the first page
        std::string ContentsTitle;  // above the list of chapters
        std::string FigureWord;     // before a picture's number ("Figure", "图")
        bool Chinese = false;       // the fonts of the text
    };

    struct TPicture {
        std::string Caption;
        std::string File;           // as written in the chapter
    };
    struct TChapter {
        std::string Title;
        std::string Markdown;
        std::vector<TPicture> Pictures;
    };

    // Reads the chapters of a folder (*.md, by name). False with the reason
    // when the folder has none or one has no title.
    static bool ReadChapters(const std::string& folder, std::vector<TChapter>& out, std::string& why);
    // A chapter's title (its first line, a first-level heading) and its
    // pictures. False when the title is missing.
    static bool ParseChapter(const std::string& markdown, TChapter& out);

    // Lays the manual out and writes it. The pictures the chapters name as
    // pictures/<name> are read from <pictureDir>/<name>.
    static bool Write(const std::vector<TChapter>& chapters, const std::string& pictureDir,
                      const TOptions& options, const std::string& pdfPath, std::string& why);
};
