#pragma once
// Reading a PDF back for the manual's tests, with poppler's command-line
// tools, and what the Markdown chapters promise it holds.
#include <string>
#include <vector>

namespace plxmanualtest {
// The output of a command, "" when it could not run; ok tells whether it
// ended with status 0.
std::string Run(const std::string& command, bool* ok = nullptr);
// pdftotext of the pages from..to (0: all), in UTF-8.
std::string PdfText(const std::string& pdf, int from = 0, int to = 0);
// The number of pictures (not masks) embedded in the PDF, and their sizes
// as "WxH".
std::vector<std::string> PdfImages(const std::string& pdf);
// A text with every blank, line break and form feed taken out, so that a
// title or caption is found whatever line breaks the layout gave it.
std::string Squeezed(const std::string& text);
// A file's contents.
std::string ReadFile(const std::string& path);

// What a folder of chapters promises, read from the Markdown itself (its
// own reading, not the writer's): each chapter's title (its first line's
// "# ") and each picture line's caption and file.
struct TPromise {
    std::vector<std::string> Titles;
    std::vector<std::string> Captions;
    std::vector<std::string> Pictures;   // "login.png"
};
TPromise Promised(const std::string& folder);
}
