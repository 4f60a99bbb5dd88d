// The content pages and the full view: loading pictures and subtitles and
// their failures, what a save stores and what the output sends, saving as
// RTF with its name rules, the font going to config.ini, and the full
// view's operations as the editor and the proposal editor use them.
#include "ProjectionUiFixture.h"
#include "THostileFilesU.h"
#include "TConfigU.h"
#include "TIniFileU.h"
#include "TProjectPictureU.h"
#include "TRichTextAreaU.h"
#include "TRtfCodecU.h"
#include "TUiUtilU.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QScreen>
#include <QTextCursor>

namespace {
using namespace projui;

class Pages : public TProjectionWindowTest {
protected:
    QImage DefaultBackground() const
    {
        return TProjectPicture::Decode(ReadFile(g_AppPath + "Images/Pic_BackGround.bmp"));
    }
    std::string Rtf(const std::string& text)
    {
        QTextDocument d;
        d.setPlainText(QString::fromStdString(text));
        return TRtfCodec::Write(d);
    }
};

TEST_F(Pages, LoadingFilesAndTheirFailures)
{
    ASSERT_EQ(W()->NewItem(), 1);
    // A missing picture: its box and the default background.
    W()->m_CmbType->setCurrentIndex(1);
    EXPECT_EQ(W()->LoadPictureFile(m_Dir.File("missing.bmp")), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg84));
    EXPECT_EQ(W()->m_Picture->Image(), DefaultBackground());
    // A file that is no picture: its box and the default background.
    WriteFile(m_Dir.File("fake.jpg"), "not a picture");
    EXPECT_EQ(W()->LoadPictureFile(m_Dir.File("fake.jpg")), -1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg71));
    // A JPEG named .bmp is read by its content.
    const std::string jpg = Picture("photo.jpg", Qt::blue);
    std::filesystem::copy_file(jpg, m_Dir.File("photo.bmp"));
    EXPECT_EQ(W()->LoadPictureFile(m_Dir.File("photo.bmp")), 1);
    EXPECT_EQ(W()->PageContent(), ReadFile(jpg));

    // Subtitles: a missing file keeps the text; a broken one too, with its box.
    W()->m_CmbType->setCurrentIndex(0);
    W()->m_RichText->setPlainText("kept");
    const size_t boxes = m_Boxes.Boxes.size();
    EXPECT_EQ(W()->LoadSubtitleFile(m_Dir.File("missing.rtf")), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg85));
    WriteFile(m_Dir.File("broken.rtf"), "{\\rtf1 {\\b no end");
    WriteFile(m_Dir.File("text.rtf"), "just text, no RTF");
    for (const char* f : {"broken.rtf", "text.rtf"}) {
        EXPECT_EQ(W()->LoadSubtitleFile(m_Dir.File(f)), -1);
        EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg86));
        EXPECT_EQ(W()->m_RichText->toPlainText(), "kept");
    }
    EXPECT_EQ(m_Boxes.Boxes.size(), boxes + 3);

    // The dialog: cancelled does nothing; a file chosen loads and its
    // folder becomes the next first folder.
    EXPECT_EQ(W()->LoadFile(), 0);
    EXPECT_NE(m_Boxes.Dialogs.back().Filter.find("*.rtf"), std::string::npos);
    m_Boxes.Files = {std::string(PLX_PROJECTION_DATA) + "english.rtf"};
    EXPECT_EQ(W()->LoadSubtitle(), 1);
    EXPECT_TRUE(W()->m_RichText->toPlainText().startsWith("Opening of the session"));
    EXPECT_EQ(W()->m_OpenDir + "/", std::string(PLX_PROJECTION_DATA));
    W()->m_CmbType->setCurrentIndex(1);
    W()->LoadFile();
    EXPECT_NE(m_Boxes.Dialogs.back().Filter.find("*.jpg"), std::string::npos);
    EXPECT_EQ(m_Boxes.Dialogs.back().InitialDir + "/", std::string(PLX_PROJECTION_DATA));
}

TEST_F(Pages, ItemContentShownAndWhatASaveAndTheOutputTake)
{
    // Stored content that is neither BMP nor JPEG shows no message and is kept.
    TOneProjectFile odd(1, "odd", "neither bmp nor jpeg", 0xFFFFFF, 1, 1);
    const size_t boxes = m_Boxes.Boxes.size();
    EXPECT_EQ(W()->ShowItem(odd), 1);
    EXPECT_EQ(m_Boxes.Boxes.size(), boxes);
    EXPECT_EQ(W()->PageContent(), "neither bmp nor jpeg");
    // Empty picture content: its box; empty subtitle content: its box.
    EXPECT_EQ(W()->ShowPicture(""), 1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg84));
    EXPECT_EQ(W()->ShowSubtitle("", 0), 1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg85));
    EXPECT_EQ(W()->ShowSubtitle("{\\rtf1 broken", 0), -1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg86));

    // A picture stores white; the output sends the rich text's colour.
    ASSERT_EQ(W()->ShowSubtitle(Rtf("x"), 0x00FF00), 1);
    const std::string pic = Picture("p.bmp", Qt::green);
    W()->m_CmbType->setCurrentIndex(1);
    ASSERT_EQ(W()->LoadPictureFile(pic), 1);
    EXPECT_EQ(W()->PageColor(), 0xFFFFFF);
    EXPECT_EQ(W()->PageKind(), 1);
    ASSERT_EQ(W()->OutputProjection(), 1);
    ASSERT_TRUE(m_Output.WaitFor(plxproj::kContent));
    auto* sent = reinterpret_cast<ProjectionContent*>(m_Output.Received().back().WParam);
    EXPECT_EQ(sent->Content, ReadFile(pic));
    EXPECT_EQ(sent->Color, 0x00FF00);
    EXPECT_EQ(sent->Kind, 1);
    EXPECT_EQ(sent->Source, 0);

    // During an entry Output is disabled, but the hot key still sends the
    // unsaved page.
    ASSERT_EQ(W()->NewItem(), 1);
    EXPECT_FALSE(W()->m_BtnOutput->isEnabled());
    W()->m_CmbType->setCurrentIndex(0);
    W()->m_RichText->setPlainText("unsaved words");
    // The output screen owns what it receives: the stand-in frees what it
    // forgets here, the fixture the rest.
    for (const auto& m : m_Output.Received())
        if (m.Msg == plxproj::kContent)
            delete reinterpret_cast<ProjectionContent*>(m.WParam);
    m_Output.Clear();
    ASSERT_EQ(W()->OutputProjection(), 1);
    ASSERT_TRUE(m_Output.WaitFor(plxproj::kContent));
    sent = reinterpret_cast<ProjectionContent*>(m_Output.Received().back().WParam);
    TRtfCodec::TDocument d;
    ASSERT_TRUE(TRtfCodec::Parse(sent->Content, d));
    EXPECT_EQ(d.PlainText(), "unsaved words");
    EXPECT_EQ(sent->Kind, 0);
}

TEST_F(Pages, FormattingOnlyInAnEntryAndTheFontGoesToTheSettings)
{
    std::string shownName;
    int shownSize = 0;
    TFRM_ProjectFile::s_SetDisplayFont = [&](const std::string& n, int s) {
        shownName = n;
        shownSize = s;
    };
    plxmsg::TFontChoice f;
    f.Name = "DejaVu Sans";
    f.Size = 30;
    m_Boxes.Fonts = {f};
    m_Boxes.Colors = {0xFF0000};
    // No entry: the two items do nothing and show no dialog.
    EXPECT_TRUE(W()->m_ActFont->isEnabled());   // as created, before the first browse state
    EXPECT_EQ(W()->LeaveEntry(), 1);
    EXPECT_EQ(W()->SetTextFont(), 0);
    EXPECT_EQ(W()->SetBackgroundColor(), 0);
    EXPECT_TRUE(m_Boxes.FontsShown.empty());
    EXPECT_TRUE(m_Boxes.ColorsShown.empty());
    EXPECT_FALSE(W()->m_ActFont->isEnabled());
    EXPECT_TRUE(W()->m_ActSaveAs->isEnabled());

    ASSERT_EQ(W()->NewItem(), 1);
    EXPECT_TRUE(W()->m_ActFont->isEnabled());
    W()->m_RichText->setPlainText("abc");
    W()->m_RichText->selectAll();
    ASSERT_EQ(W()->SetTextFont(), 1);
    EXPECT_EQ(shownName, "DejaVu Sans");
    EXPECT_EQ(shownSize, 30);
    EXPECT_EQ(g_Config->FontNamePath, "DejaVu Sans");
    EXPECT_EQ(g_Config->FontSizePath, 30);
    TIniFile ini(g_AppPath + "config.ini");
    EXPECT_EQ(ini.ReadString("FontName", "FontNamePath", ""), "DejaVu Sans");
    EXPECT_EQ(ini.ReadString("FontSize", "FontSizePath", ""), "30");
    ASSERT_EQ(W()->SetBackgroundColor(), 1);
    EXPECT_EQ(W()->m_RichText->BackgroundColor(), 0x0000FF);   // red as 0x00BBGGRR
    // A cancelled dialog changes nothing.
    EXPECT_EQ(W()->SetBackgroundColor(), 0);
    EXPECT_EQ(W()->m_RichText->BackgroundColor(), 0x0000FF);
    TFRM_ProjectFile::s_SetDisplayFont = nullptr;
}

TEST_F(Pages, SaveAsRtfNamesAndOverwriting)
{
    W()->m_RichText->setPlainText("saved text");
    struct TCase {
        const char* Chosen;
        const char* Written;
    };
    const TCase cases[] = {{"agenda", "agenda.rtf"},
                           {"notes.RTF", "notes.RTF.rtf"},
                           {"agenda.rtf.bak", "agenda.rtf.bak"},
                           {"  spaced.rtf  ", "spaced.rtf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chosen);
        const std::string chosen = std::string(c.Chosen);
        const size_t lead = chosen.find_first_not_of(' ');
        m_Boxes.Files = {chosen.substr(0, lead) + m_Dir.Path() + chosen.substr(lead)};
        ASSERT_EQ(W()->SaveTextAs(), 1);
        const std::string bytes = ReadFile(m_Dir.File(c.Written));
        TRtfCodec::TDocument d;
        ASSERT_TRUE(TRtfCodec::Parse(bytes, d));
        EXPECT_EQ(d.PlainText(), "saved text");
    }
    // An existing file is replaced only after Yes.
    WriteFile(m_Dir.File("old.rtf"), "old");
    m_Boxes.Files = {m_Dir.File("old.rtf")};
    m_Boxes.Answers = {plxmsg::mrNo};
    EXPECT_EQ(W()->SaveTextAs(), 0);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg96));
    EXPECT_EQ(ReadFile(m_Dir.File("old.rtf")), "old");
    m_Boxes.Files = {m_Dir.File("old.rtf")};
    m_Boxes.Answers = {plxmsg::mrYes};
    EXPECT_EQ(W()->SaveTextAs(), 1);
    EXPECT_NE(ReadFile(m_Dir.File("old.rtf")), "old");
    // Cancel writes nothing; a folder that cannot be written is a failure.
    EXPECT_EQ(W()->SaveTextAs(), 0);
    m_Boxes.Files = {m_Dir.File("no/such/folder/x.rtf")};
    EXPECT_EQ(W()->SaveTextAs(), -1);
}

TEST_F(Pages, PreviewIsReadOnlyOutsideAnEntryAndBringsEditsBack)
{
    ASSERT_EQ(W()->ShowSubtitle(Rtf("original"), 0x112233), 1);
    WhenFullViewShows([] {
        EXPECT_TRUE(FRM_FullView->m_RichText->isReadOnly());
        EXPECT_TRUE(FRM_FullView->m_ActSaveAs->isEnabled());
        for (QAction* a : {FRM_FullView->m_ActLoad, FRM_FullView->m_ActFont, FRM_FullView->m_ActBack,
                           FRM_FullView->m_ActLeft, FRM_FullView->m_ActCenter, FRM_FullView->m_ActRight})
            EXPECT_FALSE(a->isEnabled());
        EXPECT_EQ(FRM_FullView->TextBackground(), 0x112233);
    });
    ASSERT_EQ(W()->PreviewFullScreen(), 1);

    ASSERT_EQ(W()->NewItem(), 1);
    WhenFullViewShows([] {
        EXPECT_FALSE(FRM_FullView->m_RichText->isReadOnly());
        EXPECT_TRUE(FRM_FullView->m_ActFont->isEnabled());
        FRM_FullView->m_RichText->setPlainText("edited full screen");
        FRM_FullView->m_RichText->SetBackgroundColor(0x445566);
    });
    ASSERT_EQ(W()->PreviewFullScreen(), 1);
    EXPECT_EQ(W()->m_RichText->toPlainText(), "edited full screen");
    EXPECT_EQ(W()->m_RichText->BackgroundColor(), 0x445566);
}

// A subtitle holds at most TRichTextArea::kMaxParagraphs paragraphs and
// kMaxChars characters. Larger text is refused when it is loaded, with the
// reason, and the page keeps its text; a page past either limit is neither
// stored, written to a file, previewed nor sent to the output, so that
// nothing is kept that could not be opened again. At the limits everything
// works.
TEST_F(Pages, TooLongASubtitleIsNeitherShownNorKept)
{
    const size_t maxParas = TRichTextArea::kMaxParagraphs, maxChars = TRichTextArea::kMaxChars;
    const std::string tooLong = Text(&TLanguage::Msg86) + "\n" + Text(&TLanguage::TRichTextArea_Text1);
    ASSERT_FALSE(Text(&TLanguage::TRichTextArea_Text1).empty());
    ASSERT_EQ(W()->ShowSubtitle(Rtf("kept"), 0), 1);
    for (const std::string& rtf : {plxhostile::RtfParagraphs(maxParas + 1, 1), plxhostile::RtfParagraphs(1, maxChars + 1)}) {
        EXPECT_EQ(W()->ShowSubtitle(rtf, 0), -1);
        EXPECT_EQ(m_Boxes.Boxes.back().Text, tooLong);
        EXPECT_EQ(W()->m_RichText->toPlainText(), "kept");
        WriteFile(m_Dir.File("long.rtf"), rtf);
        EXPECT_EQ(W()->LoadSubtitleFile(m_Dir.File("long.rtf")), -1);
        EXPECT_EQ(m_Boxes.Boxes.back().Text, tooLong);
        EXPECT_EQ(W()->m_RichText->toPlainText(), "kept");
    }

    const std::string refused = Text(&TLanguage::TRichTextArea_Text2);
    ASSERT_FALSE(refused.empty());
    ASSERT_EQ(W()->NewItem(), 1);
    W()->m_EdtTitle->setText("long");
    W()->m_CmbType->setCurrentIndex(0);
    const QString lines = QString("x\n").repeated(qsizetype(maxParas)) + "x";
    for (const QString& text : {lines, QString(qsizetype(maxChars + 1), 'y')}) {
        W()->m_RichText->setPlainText(text);
        const size_t dialogs = m_Boxes.Dialogs.size();
        EXPECT_EQ(W()->SaveItem(), 0);
        EXPECT_EQ(m_Boxes.Boxes.back().Text, refused);
        EXPECT_EQ(W()->NewRow(), 0) << "the entry stays open";
        EXPECT_TRUE(g_ProjectFileOpt->AddList.empty());
        m_Boxes.Boxes.clear();
        EXPECT_EQ(W()->SaveTextAs(), 0);
        EXPECT_EQ(m_Boxes.Boxes.back().Text, refused);
        EXPECT_EQ(m_Boxes.Dialogs.size(), dialogs) << "no file to choose";
        m_Boxes.Boxes.clear();
        EXPECT_EQ(W()->PreviewFullScreen(), 0);
        EXPECT_EQ(m_Boxes.Boxes.back().Text, refused);
        m_Boxes.Boxes.clear();
        EXPECT_EQ(W()->OutputProjection(), 0);
        EXPECT_EQ(m_Boxes.Boxes.back().Text, refused);
        EXPECT_EQ(W()->m_RichText->toPlainText(), text);
    }
    EXPECT_FALSE(m_Output.Has(plxproj::kContent));

    // At the limits: stored, and what was stored shows again.
    W()->m_RichText->setPlainText(QString(qsizetype(maxChars - maxParas + 1), 'z') + QString("\nz").repeated(qsizetype(maxParas - 1)));
    std::string stored;
    ASSERT_TRUE(W()->PageContentThatOpens(stored));
    EXPECT_EQ(W()->ShowSubtitle(stored, 0), 1);
    EXPECT_EQ(W()->m_RichText->document()->blockCount(), int(maxParas));
    EXPECT_EQ(W()->SaveItem(), 1);
}

class FullView : public TProjectionWindowTest {
protected:
    TFRM_FullView* V() { return FRM_FullView; }
    std::string Rtf(const std::string& text)
    {
        QTextDocument d;
        d.setPlainText(QString::fromStdString(text));
        return TRtfCodec::Write(d);
    }
};

TEST_F(FullView, ContentOfEveryKindAndEmptyContentKeepsThePrevious)
{
    EXPECT_FALSE(V()->ShowsText());   // the picture page at creation
    EXPECT_FALSE(V()->m_Picture->Image().isNull());
    for (const char* name : {"a.bmp", "b.jpg"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadFile(Picture(name, Qt::yellow));
        ASSERT_EQ(V()->ShowContent({bytes, 0, 1, 1}), 1);
        EXPECT_FALSE(V()->ShowsText());
        EXPECT_EQ(V()->m_Picture->Image().size(), QSize(64, 48));
    }
    ASSERT_EQ(V()->ShowContent({Rtf("words"), 0xABCDEF, 0, 0}), 1);
    EXPECT_TRUE(V()->ShowsText());
    EXPECT_EQ(V()->PlainText(), "words");
    // Empty content: the window keeps what it showed.
    ASSERT_EQ(V()->ShowContent({"", 0, 1, 1}), 1);
    EXPECT_TRUE(V()->ShowsText());
    EXPECT_EQ(V()->PlainText(), "words");
    // Broken text: its box.
    EXPECT_EQ(V()->ShowContent({"{\\rtf1 x", 0, 0, 1}), -1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg86));

    // Shown modally over the whole screen from its corner; Esc closes it.
    QTimer::singleShot(0, V(), [this] {
        EXPECT_EQ(V()->pos(), QPoint(0, 0));
        EXPECT_EQ(V()->size(), V()->screen()->geometry().size());
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(V(), &esc);
    });
    plxui::ShowModal(V());
    EXPECT_FALSE(V()->isVisible());
}

TEST_F(FullView, TheProposalEditorsOperations)
{
    ASSERT_EQ(V()->ClearText(), 1);
    EXPECT_TRUE(V()->PlainText().isEmpty());
    EXPECT_EQ(V()->TextBackground(), 0xFF0000);   // blue

    ASSERT_EQ(V()->LoadText(Rtf("a much longer first text"), 0x00FFFF), 1);
    ASSERT_EQ(V()->LoadText(Rtf("short"), 0x00FFFF), 1);
    EXPECT_EQ(V()->TextBackground(), 0x00FFFF);
    // Edits made in the window are dropped by the read-only view.
    V()->m_RichText->setPlainText("changed in the window");
    QTimer::singleShot(0, V(), [this] {
        EXPECT_TRUE(V()->m_RichText->isReadOnly());
        EXPECT_EQ(V()->PlainText(), "short");
        V()->close();
    });
    ASSERT_EQ(V()->SetEditMode(0), 1);
    // Editable: the text typed there is read back after the window closed.
    QTimer::singleShot(0, V(), [this] {
        EXPECT_FALSE(V()->m_RichText->isReadOnly());
        EXPECT_TRUE(V()->m_ActCenter->isEnabled());
        V()->m_RichText->setPlainText("proposal text, edited");
        V()->close();
    });
    ASSERT_EQ(V()->SetEditMode(1), 1);
    EXPECT_EQ(V()->PlainText(), "proposal text, edited");

    // Loading a subtitle file: cancelled changes nothing, a missing file
    // shows its box and the text page, a real one loads.
    EXPECT_EQ(V()->LoadSubtitle(), 0);
    EXPECT_EQ(V()->PlainText(), "proposal text, edited");
    EXPECT_EQ(V()->LoadTextFile("   "), 0);
    EXPECT_EQ(V()->LoadTextFile(m_Dir.File("gone.rtf")), 1);
    EXPECT_EQ(m_Boxes.Boxes.back().Text, Text(&TLanguage::Msg85));
    EXPECT_EQ(V()->PlainText(), "proposal text, edited");
    m_Boxes.Files = {std::string(PLX_PROJECTION_DATA) + "chinese.rtf"};
    ASSERT_EQ(V()->LoadSubtitle(), 1);
    EXPECT_TRUE(V()->PlainText().startsWith(QStringLiteral("第十届")));

    // Save as: the same name rules as the editor.
    m_Boxes.Files = {m_Dir.File("agenda")};
    ASSERT_EQ(V()->SaveTextAs(), 1);
    TRtfCodec::TDocument d;
    ASSERT_TRUE(TRtfCodec::Parse(ReadFile(m_Dir.File("agenda.rtf")), d));
    EXPECT_EQ(d.PlainText(), TRtfCodec::Model(*V()->m_RichText->document()).PlainText());
}
}
