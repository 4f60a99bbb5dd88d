/*
 * Turns Markdown chapters and their pictures into one paginated PDF. ReadChapters loads a folder
 * through ParseChapter, which picks out the title and the picture references. Write then loads the
 * images, joins the chapters into a single QTextDocument, styles it, puts the title and contents
 * in front and paints it page by page. The steps in Write depend on their order: styling needs the
 * images registered, and page numbers can be measured only once the contents take up their room.
 * Parsing and captioning share one picture pattern, so they agree on which lines are pictures.
 */
#include "TManualPdfU.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
#include <map>

namespace {
// The page: A4, its margins in millimetres; the text is laid out in device
// pixels of the writer's resolution.
constexpr int kDpi = 300;
constexpr double kMarginMm = 18;
constexpr double kTopMm = 16;
constexpr double kBottomMm = 20;
// Millimetres to device pixels: the 18 mm side margin becomes 18 / 25.4 * 300, about 212.6 pixels.
double Mm(double mm) { return mm / 25.4 * kDpi; }
// Pictures keep their own pixel size (at 96 pixels to the inch) up to the
// width of the text.
constexpr double kScreenDpi = 96;

const QColor kHeading(0x1f, 0x3f, 0x6a);
const QColor kCaption(0x44, 0x55, 0x6a);
const QColor kRule(0x9a, 0xa8, 0xba);

// ![caption](file) alone on its line.
const QRegularExpression& PictureLine()
{
    // Group 1 is the caption, group 2 the file. The caption needs at least one character and the
    // file may hold no blanks; a line that breaks either rule is neither loaded by Write nor given
    // a figure number.
    static const QRegularExpression re(R"(^\s*!\[([^\]]+)\]\(([^)\s]+)\)\s*$)");
    return re;
}

QStringList Families(bool chinese)
{
    // Both lists name the same fonts and differ in order: Qt prefers the first family and falls
    // back to the later ones for characters it lacks.
    return chinese ? QStringList{"WenQuanYi Micro Hei", "Noto Sans CJK SC", "DejaVu Sans"}
                   : QStringList{"DejaVu Sans", "WenQuanYi Micro Hei", "Noto Sans CJK SC"};
}

QFont TextFont(bool chinese, double points, bool bold = false)
{
    QFont f;
    f.setFamilies(Families(chinese));
    // No ligatures: "fi" stays two letters, so that a search finds the word.
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The chapter's Markdown with a caption paragraph after each picture.
QString WithCaptions(const std::string& markdown, const std::string& figureWord, int& figure)
{
    QStringList out;
    // figure is the caller's counter, so numbers run on from chapter to chapter. The empty lines
    // around the caption make it a Markdown paragraph of its own; joined to the picture's
    // paragraph, its text would make IsPictureBlock answer false.
    for (const QString& line : QString::fromStdString(markdown).split('\n')) {
        out << line;
        const auto m = PictureLine().match(line);
        if (m.hasMatch())
            out << "" << QString::fromStdString(figureWord) + " " + QString::number(++figure) + "  " + m.captured(1)
                << "";
    }
    return out.join('\n');
}

bool IsPictureBlock(const QTextBlock& b)
{
    // Blank text beside the image is tolerated, any other text is not, so an image inside a
    // sentence keeps the layout of body text.
    int images = 0;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.charFormat().isImageFormat())
            ++images;
        else if (!f.text().trimmed().isEmpty())
            return false;
    }
    return images == 1;
}

// Gives every fragment the manual's fonts: headings by their level, the
// body text plainly; emphasis and code as the chapter has them.
void StyleText(QTextDocument& doc, const TManualPdf::TOptions& o, double textWidth96)
{
    // A caption is known by its place, not its words: it is the block right after a picture block,
    // which is where WithCaptions puts it. A heading in that place is still styled as a heading,
    // because the level is tested first.
    bool afterPicture = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        QTextBlockFormat bf = b.blockFormat();
        const int level = bf.headingLevel();
        const bool picture = IsPictureBlock(b);
        double size = 10;
        QColor colour(0x22, 0x22, 0x22);
        bool bold = false;
        bool italic = false;
        if (level == 1) {
            size = 19;
            colour = kHeading;
            bold = true;
            // With no top margin and a forced page break, a chapter's title lands at the very top
            // of a page. ChapterPages relies on this, and the break also keeps the first chapter
            // off the contents page.
            bf.setTopMargin(0);
            bf.setBottomMargin(Mm(4));
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        } else if (level == 2) {
            size = 13.5;
            colour = kHeading;
            bold = true;
            bf.setTopMargin(Mm(5));
            bf.setBottomMargin(Mm(2));
        } else if (level >= 3) {
            size = 11;
            colour = kHeading;
            bold = true;
            bf.setTopMargin(Mm(3.5));
            bf.setBottomMargin(Mm(1.5));
        } else if (afterPicture) {
            size = 9;
            colour = kCaption;
            italic = true;
            bf.setAlignment(Qt::AlignHCenter);
            bf.setTopMargin(Mm(1));
            bf.setBottomMargin(Mm(5));
        } else if (picture) {
            bf.setAlignment(Qt::AlignHCenter);
            bf.setTopMargin(Mm(3));
            bf.setBottomMargin(0);
        } else {
            bf.setBottomMargin(Mm(2));
            bf.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
        }
        c.setBlockFormat(bf);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QTextCharFormat cf = f.charFormat();
            // The Markdown reader gives headings a relative size step; it is removed so that the
            // point size set next decides alone.
            cf.clearProperty(QTextFormat::FontSizeAdjustment);
            cf.setFontPointSize(size);
            cf.setFontStyleStrategy(QFont::PreferNoShaping);
            // Code is recognised by the format the Markdown reader gave it. The text families
            // follow the monospaced one, to supply characters it does not have.
            if (cf.fontFixedPitch() || cf.fontFamilies().toStringList().contains("monospace")) {
                cf.setFontFamilies(QStringList{"DejaVu Sans Mono"} + Families(o.Chinese));
            } else {
                cf.setFontFamilies(Families(o.Chinese));
            }
            if (level > 0 || bold)
                cf.setFontWeight(QFont::Bold);
            if (italic)
                cf.setFontItalic(true);
            if (!cf.isImageFormat() && (level > 0 || afterPicture))
                cf.setForeground(colour);
            if (cf.isImageFormat()) {
                QTextImageFormat img = cf.toImageFormat();
                const QImage pic = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
                // The width is capped at the text's width and the height follows in proportion:
                // with 657 available, a picture of 1314 x 800 is shown at 657 x 400. A narrower
                // picture is not enlarged. The test on the next lines avoids a division by zero
                // when no image is found under the name.
                const double w = std::min<double>(pic.width(), textWidth96);
                img.setWidth(w);
                img.setHeight(pic.width() > 0 ? pic.height() * w / pic.width() : pic.height());
                cf = img;
            }
            QTextCursor fc(&doc);
            fc.setPosition(f.position());
            fc.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            // This replaces the fragment's whole format, which is why cf starts as a copy of it:
            // emphasis and links from the chapter survive.
            fc.setCharFormat(cf);
        }
        afterPicture = picture;
    }
    // Tables (hot keys, messages) with thin rules and room in their cells.
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(frame)) {
            QTextTableFormat tf = t->format();
            // Line widths are given in points: 0.6 * 300 / 72 is 2.5 device pixels.
            tf.setBorder(0.6 * kDpi / 72);
            tf.setBorderBrush(kRule);
            tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            tf.setBorderCollapse(true);
            tf.setCellPadding(Mm(1.2));
            tf.setCellSpacing(0);
            tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            tf.setTopMargin(Mm(1));
            tf.setBottomMargin(Mm(3));
            t->setFormat(tf);
        }
}

// The first page: the title, the subtitle and the contents, one row per
// chapter with its page. Answers the cells that get the page numbers.
std::vector<QTextTableCell> InsertContents(QTextDocument& doc, const std::vector<TManualPdf::TChapter>& chapters,
                                           const TManualPdf::TOptions& o)
{
    QTextCursor c(&doc);
    // Selects the placeholder paragraph at the start of the document. Its emptied block becomes
    // the title, and everything inserted after it pushes the chapters down.
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    QTextBlockFormat title;
    title.setAlignment(Qt::AlignLeft);
    title.setTopMargin(Mm(40));
    title.setBottomMargin(Mm(3));
    QTextCharFormat titleFont;
    titleFont.setFont(TextFont(o.Chinese, 26, true));
    titleFont.setForeground(kHeading);
    c.setBlockFormat(title);
    c.insertText(QString::fromStdString(o.Title), titleFont);
    QTextBlockFormat sub;
    sub.setBottomMargin(Mm(22));
    QTextCharFormat subFont;
    subFont.setFont(TextFont(o.Chinese, 13));
    subFont.setForeground(kCaption);
    c.insertBlock(sub, subFont);
    c.insertText(QString::fromStdString(o.Subtitle), subFont);
    QTextBlockFormat head;
    head.setBottomMargin(Mm(3));
    QTextCharFormat headFont;
    headFont.setFont(TextFont(o.Chinese, 15, true));
    headFont.setForeground(kHeading);
    c.insertBlock(head, headFont);
    c.insertText(QString::fromStdString(o.ContentsTitle), headFont);

    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellPadding(Mm(1.3));
    tf.setCellSpacing(0);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                  QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable* t = c.insertTable(int(chapters.size()), 2, tf);
    QTextCharFormat rowFont;
    rowFont.setFont(TextFont(o.Chinese, 11));
    std::vector<QTextTableCell> pageCells;
    for (int r = 0; r < int(chapters.size()); ++r) {
        QTextCursor name = t->cellAt(r, 0).firstCursorPosition();
        name.insertText(QString::number(r + 1) + "  " + QString::fromStdString(chapters[size_t(r)].Title), rowFont);
        QTextCursor page = t->cellAt(r, 1).firstCursorPosition();
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        page.setBlockFormat(right);
        // The placeholder digit gives the row its height before the pages are measured, and hands
        // its font to the real number that Write puts in its place.
        page.insertText("0", rowFont);
        pageCells.push_back(t->cellAt(r, 1));
    }
    return pageCells;
}

// The page (from 1) of each chapter's title.
std::vector<int> ChapterPages(QTextDocument& doc)
{
    std::vector<int> pages;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    // Document pages are strips of this height, one below the other. With a height of 3000, a
    // title laid out at 5999.6 counts as 6000.6 / 3000, rounded down to 2, plus 1: page 3. Without
    // the added pixel it would be given page 2.
    const double pageHeight = doc.pageSize().height();
    // A page break puts a title at the very top of its page, give or take
    // the rounding of the layout.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() == 1)
            pages.push_back(int(std::floor((layout->blockBoundingRect(b).top() + 1) / pageHeight)) + 1);
    return pages;
}
}

bool TManualPdf::ParseChapter(const std::string& markdown, TChapter& out)
{
    // Whatever out held before is dropped, also when the answer is false.
    out = TChapter();
    out.Markdown = markdown;
    const QStringList lines = QString::fromStdString(markdown).split('\n');
    if (lines.isEmpty() || !lines.first().startsWith("# "))
        return false;
    // Drops the "# " and surrounding blanks, so "# Signing in " gives "Signing in". A heading with
    // nothing after its mark fails below.
    out.Title = lines.first().mid(2).trimmed().toStdString();
    if (out.Title.empty())
        return false;
    for (const QString& line : lines) {
        const auto m = PictureLine().match(line);
        if (m.hasMatch())
            out.Pictures.push_back({m.captured(1).toStdString(), m.captured(2).toStdString()});
    }
    return true;
}

bool TManualPdf::ReadChapters(const std::string& folder, std::vector<TChapter>& out, std::string& why)
{
    out.clear();
    const QDir dir(QString::fromStdString(folder));
    // The name order is the order of the chapters and of their numbers in the contents. Names
    // compare as text, so 10.md comes before 2.md.
    const QStringList files = dir.entryList({"*.md"}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        why = "no chapters in " + folder;
        return false;
    }
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        // The first bad file ends the reading; out then still holds the chapters read before it.
        if (!f.open(QIODevice::ReadOnly)) {
            why = "cannot read " + f.fileName().toStdString();
            return false;
        }
        TChapter c;
        if (!ParseChapter(QString::fromUtf8(f.readAll()).toStdString(), c)) {
            why = f.fileName().toStdString() + " does not begin with its title (# ...)";
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

bool TManualPdf::Write(const std::vector<TChapter>& chapters, const std::string& pictureDir, const TOptions& o,
                       const std::string& pdfPath, std::string& why)
{
    QPdfWriter writer(QString::fromStdString(pdfPath));
    // The page layout has no margins, so the writer's width and height span the whole sheet; body
    // below takes the margins off.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // Must come before the sizes are read, since they are in pixels of this resolution, and must
    // match the kDpi that Mm reckons with.
    writer.setResolution(kDpi);
    writer.setTitle(QString::fromStdString(o.Title));
    writer.setCreator("Plenvox");

    const QRectF body(Mm(kMarginMm), Mm(kTopMm), writer.width() - 2 * Mm(kMarginMm),
                      writer.height() - Mm(kTopMm) - Mm(kBottomMm));
    QTextDocument doc;
    // Text is measured for the PDF's resolution, not the screen's, so line breaks and block
    // heights fit the pixels of body.
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(TextFont(o.Chinese, 10));
    // A document page is just the text area; the foot is painted outside it.
    doc.setPageSize(body.size());

    // The pictures, each read once.
    std::map<std::string, QImage> pictures;
    for (const TChapter& c : chapters)
        for (const TPicture& p : c.Pictures) {
            // Keyed by the name as the chapter writes it, so a picture used in several chapters is
            // loaded once.
            if (pictures.count(p.File))
                continue;
            const std::string prefix = "pictures/";
            if (p.File.rfind(prefix, 0) != 0) {
                why = "picture " + p.File + " is not in pictures/";
                return false;
            }
            // The prefix gives way to the folder: with pictureDir "out", "pictures/main.png" is
            // read from "out/main.png". The resource keeps the chapter's name, because the
            // document looks it up by that.
            const std::string path = pictureDir + "/" + p.File.substr(prefix.size());
            QImage img(QString::fromStdString(path));
            if (img.isNull()) {
                why = "picture " + p.File + " (" + path + ") is missing or unreadable";
                return false;
            }
            pictures[p.File] = img;
        }

    // A paragraph of its own holds the place of the first page.
    int figure = 0;
    // InsertContents overwrites the first block of the document; without this one that would be
    // the first chapter's title.
    QString markdown = "FIRST-PAGE\n\n";
    for (const TChapter& c : chapters)
        markdown += WithCaptions(c.Markdown, o.FigureWord, figure) + "\n\n";
    doc.setMarkdown(markdown);
    // (setMarkdown empties a document's resources)
    for (const auto& [file, img] : pictures)
        doc.addResource(QTextDocument::ImageResource, QUrl(QString::fromStdString(file)), img);
    // Picture widths are compared at 96 pixels to the inch: a text width of about 2055 device
    // pixels becomes about 657.
    StyleText(doc, o, body.width() * kScreenDpi / kDpi);
    // Comes after StyleText, which would otherwise restyle the title page as body text and draw
    // rules around the contents table.
    const std::vector<QTextTableCell> pageCells = InsertContents(doc, chapters, o);

    // The contents get the chapters' pages; the first chapter starts on the
    // page after them, so the numbers do not move what follows.
    const std::vector<int> pages = ChapterPages(doc);
    // Every first-level heading counts as a title, so a chapter with a second one makes the counts
    // differ and ends the run here, before wrong pages get into the contents.
    if (pages.size() != chapters.size() || pageCells.size() != chapters.size()) {
        why = "the chapters' titles could not be found in the laid out manual (" + std::to_string(pages.size()) + " of " + std::to_string(chapters.size()) + ")";
        return false;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        // Selects the cell's whole content, so that the number replaces the placeholder instead of
        // standing beside it.
        QTextCursor cell = pageCells[i].firstCursorPosition();
        cell.setPosition(pageCells[i].lastCursorPosition().position(), QTextCursor::KeepAnchor);
        cell.insertText(QString::number(pages[i]));
    }

    QPainter p;
    if (!p.begin(&writer)) {
        why = "cannot write " + pdfPath;
        return false;
    }
    const int pageCount = doc.pageCount();
    const double pageHeight = body.height();
    QFont footFont = TextFont(o.Chinese, 8);
    for (int i = 0; i < pageCount; ++i) {
        if (i > 0)
            writer.newPage();
        p.save();
        // Moves strip i of the document onto the sheet: with a page height of 3000 and a top
        // margin of 189, page index 2 is shifted by 189 - 6000, so document height 6000 lands at
        // 189.
        p.translate(body.left(), body.top() - i * pageHeight);
        QAbstractTextDocumentLayout::PaintContext ctx;
        // Lines that only touch the page's edge belong to the next page.
        ctx.clip = QRectF(0, i * pageHeight + 1, body.width(), pageHeight - 2);
        ctx.palette.setColor(QPalette::Text, QColor(0x22, 0x22, 0x22));
        // Set after the shift, since the rectangle is in document coordinates. The clip in ctx
        // tells the layout what to draw; this one cuts off whatever reaches past the strip.
        p.setClipRect(ctx.clip);
        doc.documentLayout()->draw(&p, ctx);
        // Undoes the shift and the clip; the foot lies outside the text area and would be cut
        // away.
        p.restore();
        if (i == 0)
            continue;
        // The rule stands 5 mm below the text and the foot's line takes the 6 mm from 1 mm under
        // it, which ends 12 mm down, inside the 20 mm bottom margin.
        const double footTop = body.bottom() + Mm(5);
        p.setPen(QPen(kRule, 0.5 * kDpi / 72));
        p.drawLine(QPointF(body.left(), footTop), QPointF(body.right(), footTop));
        p.setFont(footFont);
        p.setPen(kCaption);
        const QRectF foot(body.left(), footTop + Mm(1), body.width(), Mm(6));
        p.drawText(foot, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(o.Title));
        // Counts from 1 with the title page included, as ChapterPages does, so the foot and the
        // contents agree.
        p.drawText(foot, Qt::AlignRight | Qt::AlignTop, QString::number(i + 1));
    }
    if (!p.end()) {
        why = "cannot write " + pdfPath;
        return false;
    }
    return true;
}
