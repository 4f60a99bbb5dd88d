// Pictures of the delegate editor: JPEG decoding with libjpeg, reading BMP,
// JPEG and PNG by content, photo names that must stay plain names inside
// the photo folder, and storing a chosen photo without replacing another.
#include "test_members_fixture.h"

#include "TFRM_MembersImageU.h"
#include "TFRM_MembersPhotoU.h"
#include "TJpegU.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>

using namespace memtest;

namespace {
// A missing file reads as an empty string, so a comparison of two files means something only when
// one is known to exist.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The start of a JPEG followed by zeros.
std::string HeaderOnly()
{
    std::string s(104, '\0');
    // The start-of-image marker and an APP0 marker. The segment length after them is 0, which no
    // valid segment has, since the length counts its own two bytes.
    s[0] = char(0xFF);
    s[1] = char(0xD8);
    s[2] = char(0xFF);
    s[3] = char(0xE0);
    return s;
}

// QImage compares unequal when the formats differ, so both sides of a comparison are brought to
// one format first.
QImage Rgb(const QImage& img)
{
    return img.convertToFormat(QImage::Format_RGB32);
}
}

// Each case writes a file with WriteJpeg and decodes it again, so the colours need only agree
// within the tolerance of Near.
TEST(Jpeg, DecodesColourGreyCmykAndProgressivePictures)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    struct TCase {
        const char* What;
        J_COLOR_SPACE Space;
        bool Progressive;
        QColor Colour;
    };
    // The grey case has three equal channels because WriteJpeg stores only qGray of the colour,
    // here 90; a tinted colour would not come back.
    const TCase cases[] = {
        {"colour", JCS_RGB, false, QColor(200, 40, 30)},
        {"progressive", JCS_RGB, true, QColor(20, 160, 220)},
        {"grey", JCS_GRAYSCALE, false, QColor(90, 90, 90)},
        {"cmyk", JCS_CMYK, false, QColor(40, 180, 60)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string file = dir.File(std::string(c.What) + ".jpg");
        // 33 and 21 are no multiples of 8, so the decoder has to cut off the padding of the edge
        // blocks, and as they differ, swapped sides would show.
        ASSERT_TRUE(WriteJpeg(file, 33, 21, c.Colour, c.Space, c.Progressive));
        QImage img = plxjpeg::LoadFile(file);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(33, 21));
        EXPECT_TRUE(Near(Centre(img), c.Colour)) << Centre(img).name().toStdString();
    }
}

// libjpeg's own error handler ends the process, so getting through all the cases is itself part of
// the check.
TEST(Jpeg, BadDataGivesANullPictureAndTheProcessGoesOn)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    ASSERT_TRUE(WriteJpeg(dir.File("good.jpg"), 64, 64, Qt::red));
    const std::string good = ReadFile(dir.File("good.jpg"));
    std::string corrupt = good;
    // The first 200 bytes and the two of the end marker stay, so the data still begins and ends
    // like a JPEG while everything between is overwritten.
    for (size_t i = 200; i < corrupt.size() - 2; ++i)
        corrupt[i] = char(0xFF);
    const std::string cases[] = {
        std::string(),
        "not a picture",
        good.substr(0, 3),                 // the marker alone
        good.substr(0, good.size() / 3),   // cut short in the header or the data
        HeaderOnly(),
        corrupt,
    };
    for (const auto& bytes : cases) {
        QImage img = plxjpeg::Decode(bytes);
        // A picture cut short may still decode in part; what matters is an
        // answer instead of an exit.
        if (!img.isNull())
            EXPECT_EQ(img.size(), QSize(64, 64));
    }
    // These inputs hold no picture at all, so here a null result is required, which the loop above
    // leaves open.
    EXPECT_TRUE(plxjpeg::Decode(std::string()).isNull());
    EXPECT_TRUE(plxjpeg::Decode("not a picture").isNull());
    EXPECT_TRUE(plxjpeg::Decode(good.substr(0, 3)).isNull());
    EXPECT_TRUE(plxjpeg::LoadFile(dir.File("missing.jpg")).isNull());
    // Guards against a decoder that passes the checks above by refusing everything.
    EXPECT_FALSE(plxjpeg::Decode(good).isNull());
}

// Three of the names carry the wrong extension, so a reader that went by the name would fail.
// Plain text, a missing file and an empty path all give a null picture, with no exception.
TEST(MembersPhoto, PicturesAreReadByContentNotByName)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    ASSERT_TRUE(WriteBmp(dir.File("a.bmp"), 10, 12, Qt::blue));
    ASSERT_TRUE(WriteJpeg(dir.File("b.bmp"), 10, 12, Qt::green));   // a JPEG under a BMP name
    QImage png(10, 12, QImage::Format_RGB32);
    png.fill(Qt::yellow);
    // The explicit format writes a PNG although the name ends in .jpg.
    ASSERT_TRUE(png.save(QString::fromStdString(dir.File("c.jpg")), "PNG"));
    WriteFile(dir.File("d.jpg"), "text");
    EXPECT_TRUE(Near(Centre(TFRM_MembersPhoto::LoadPicture(dir.File("a.bmp"))), Qt::blue));
    EXPECT_TRUE(Near(Centre(TFRM_MembersPhoto::LoadPicture(dir.File("b.bmp"))), Qt::green));
    EXPECT_TRUE(Near(Centre(TFRM_MembersPhoto::LoadPicture(dir.File("c.jpg"))), Qt::yellow));
    EXPECT_TRUE(TFRM_MembersPhoto::LoadPicture(dir.File("d.jpg")).isNull());
    EXPECT_TRUE(TFRM_MembersPhoto::LoadPicture(dir.File("e.jpg")).isNull());
    EXPECT_TRUE(TFRM_MembersPhoto::LoadPicture("").isNull());
}

TEST(MembersPhoto, NamesAreFittedToTheColumnByCharacters)
{
    struct TCase {
        std::string Name, Suffix, Expected;
    };
    // The stem gives way, while suffix and extension stay whole: of 20 characters, "_12" takes 3
    // and ".jpeg" 5, leaving the 12 of "a_very_long_". In the last case the ending alone is longer
    // than the limit, and the name is simply cut after 20.
    const TCase cases[] = {
        {"face.jpg", "", "face.jpg"},
        {"a_very_long_photo_file_name.jpeg", "", "a_very_long_pho.jpeg"},
        {"a_very_long_photo_file_name.jpeg", "_12", "a_very_long__12.jpeg"},
        {"张三李四王五赵六孙七周八吴九郑十冯十一.bmp", "", "张三李四王五赵六孙七周八吴九郑十.bmp"},
        {"noextension_and_quite_long", "_1", "noextension_and_qu_1"},
        {"x.averyveryverylongextension", "", "x.averyveryverylonge"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string fitted = TFRM_MembersPhoto::FitName(c.Name, c.Suffix, 20);
        EXPECT_EQ(fitted, c.Expected);
        // Counted in characters, not bytes: the Chinese name keeps 16 characters and ".bmp", which
        // is 20 characters but 52 bytes in UTF-8.
        EXPECT_LE(TFRM_MembersPhoto::CharCount(fitted), 20u);
    }
}

TEST(MembersPhoto, StoringNeverReplacesAnotherPhoto)
{
    plxtest::EnsureApp();
    plxtest::TTempDir dir;
    // Ends in a slash because file names are appended to it directly, and is deliberately not
    // created here.
    const std::string folder = dir.File("Photo/");
    fs::create_directories(dir.File("one"));
    fs::create_directories(dir.File("two"));
    ASSERT_TRUE(WriteJpeg(dir.File("one/face.jpg"), 8, 8, Qt::red));
    ASSERT_TRUE(WriteJpeg(dir.File("two/face.jpg"), 8, 8, Qt::blue));

    // The folder is made when missing.
    EXPECT_EQ(TFRM_MembersPhoto::StorePhoto(dir.File("one/face.jpg"), folder, "face.jpg"), "face.jpg");
    // Kept to show that storing the second picture leaves the bytes of the first alone.
    const std::string first = ReadFile(folder + "face.jpg");
    // Another picture of the same name gets a number.
    EXPECT_EQ(TFRM_MembersPhoto::StorePhoto(dir.File("two/face.jpg"), folder, "face.jpg"), "face_1.jpg");
    EXPECT_EQ(ReadFile(folder + "face.jpg"), first);
    EXPECT_EQ(ReadFile(folder + "face_1.jpg"), ReadFile(dir.File("two/face.jpg")));
    // The same picture again is not copied twice.
    EXPECT_EQ(TFRM_MembersPhoto::StorePhoto(dir.File("two/face.jpg"), folder, "face.jpg"), "face_1.jpg");
    // A picture chosen from the photo folder itself keeps its name.
    EXPECT_EQ(TFRM_MembersPhoto::StorePhoto(folder + "face_1.jpg", folder, "face_1.jpg"), "face_1.jpg");
    // A name that is not plain is never used as a path.
    EXPECT_EQ(TFRM_MembersPhoto::StorePhoto(dir.File("one/face.jpg"), folder, "../face.jpg"), "photo.jpg");
    // "../face.jpg" joined to the folder would have landed here, one level up.
    EXPECT_FALSE(plxfile::FileExists(dir.File("face.jpg")));
    // A long name is shortened to what the delegate table holds.
    fs::copy_file(dir.File("one/face.jpg"), dir.File("one/a_photo_with_a_really_long_name.jpg"));
    // ".jpg" takes 4 of the 20 characters, so 16 of the stem remain.
    EXPECT_EQ(TFRM_MembersPhoto::StorePhoto(dir.File("one/a_photo_with_a_really_long_name.jpg"), folder,
                                            "a_photo_with_a_really_long_name.jpg"),
              "a_photo_with_a_r.jpg");
    std::string why;
    // An empty name means that nothing was stored, and the reason goes to the optional last
    // argument.
    EXPECT_EQ(TFRM_MembersPhoto::StorePhoto(dir.File("none.jpg"), folder, "none.jpg", 20, &why), "");
    EXPECT_FALSE(why.empty());

    // Both kinds of slash are refused on every platform, as are control characters and a leading
    // "..", even in "..x.jpg", which has no separator.
    for (const char* bad : {"", "..", "a/b.jpg", "a\\b.jpg", "..x.jpg", "x\n.jpg"})
        EXPECT_FALSE(TFRM_MembersPhoto::IsPlainFileName(bad)) << bad;
    EXPECT_TRUE(TFRM_MembersPhoto::IsPlainFileName("张三.bmp"));
    // A refused name gives an empty path, for which LoadPicture returns a null picture.
    EXPECT_EQ(TFRM_MembersPhoto::PhotoPathOf(folder, "../x.bmp"), "");
    EXPECT_EQ(TFRM_MembersPhoto::PhotoPathOf(folder, "x.bmp"), folder + "x.bmp");
}

TEST_F(MembersTest, APhotoNameFromTheDelegatesDataIsReadOnlyInsideThePhotoFolder)
{
    TFRM_Members& w = W();
    // Readable red pictures really lie where the bad names point, so a default picture shows that
    // the name was refused and not merely that no file was found.
    ASSERT_TRUE(WriteBmp(g_AppPath + "outside.bmp", 10, 10, Qt::red));
    fs::create_directories(g_PhotoPath + "sub");
    ASSERT_TRUE(WriteBmp(g_PhotoPath + "sub/inner.bmp", 10, 10, Qt::red));
    ASSERT_TRUE(WriteJpeg(g_PhotoPath + "ok.jpg", 10, 10, Qt::red));
    const QImage men = Rgb(QImage(QString::fromStdString(g_AppPath + "Images/Pic_Men.bmp")));
    const QImage women = Rgb(QImage(QString::fromStdString(g_AppPath + "Images/Pic_Women.bmp")));
    TOneMember up = Member("1", "a", "", "../outside.bmp");
    TOneMember abs = Member("2", "b", "", g_AppPath + "outside.bmp");
    TOneMember sub = Member("3", "c", "", "sub/inner.bmp");
    // A different default from the rows before it, so a picture left over from the previous click
    // would be noticed.
    sub.D003 = "女";
    TOneMember ok = Member("4", "d", "", "ok.jpg");
    TOneMember missing = Member("5", "e", "", "gone.jpg");
    Load({up, abs, sub, ok, missing});
    w.RowClicked(0);
    EXPECT_EQ(Rgb(w.m_ImgPhoto->Image()), men);
    w.RowClicked(1);
    EXPECT_EQ(Rgb(w.m_ImgPhoto->Image()), men);
    w.RowClicked(2);
    EXPECT_EQ(Rgb(w.m_ImgPhoto->Image()), women);
    EXPECT_EQ(Rgb(w.m_ImgCardPhoto->Image()), women);
    w.RowClicked(3);
    EXPECT_TRUE(Near(Centre(w.m_ImgPhoto->Image()), Qt::red));
    EXPECT_TRUE(Near(Centre(w.m_ImgCardPhoto->Image()), Qt::red));
    // Comes right after the red photo for the same reason. The missing file shows the default
    // picture, yet its name is kept in m_PhotoFile.
    w.RowClicked(4);
    EXPECT_EQ(Rgb(w.m_ImgPhoto->Image()), men);
    EXPECT_EQ(w.m_PhotoFile, "gone.jpg");
}

TEST_F(MembersTest, ChoosingAPhoto)
{
    TFRM_Members& w = W();
    Load({Member("1")});
    w.RowClicked(0);
    ASSERT_EQ(w.BeginEdit(), 1);
    fs::create_directories(m_Dir.File("pics"));
    ASSERT_TRUE(WriteJpeg(m_Dir.File("pics/new.jpg"), 20, 20, Qt::green));
    WriteFile(m_Dir.File("pics/broken.jpg"), "not a picture");

    // Cancelled: nothing changes.
    EXPECT_EQ(w.ChoosePhoto(), 0);
    // No file was waiting in the recorder, so the dialog was opened and answered as cancelled.
    ASSERT_EQ(m_Boxes.Dialogs.size(), 1u);
    EXPECT_EQ(m_Boxes.Dialogs[0].Title, "打开图片");
    EXPECT_TRUE(w.m_PhotoSource.empty());

    // An unreadable file: the warning and the default picture.
    m_Boxes.Files = {m_Dir.File("pics/broken.jpg")};
    // The result is 0 as for a cancelled dialog; only the warning tells the two apart.
    EXPECT_EQ(w.ChoosePhoto(), 0);
    EXPECT_EQ(LastBoxText(), g_Language->Msg71);
    EXPECT_EQ(m_Boxes.Boxes.back().Kind, plxmsg::TKind::Warning);
    EXPECT_TRUE(w.m_PhotoSource.empty());

    m_Boxes.Files = {m_Dir.File("pics/new.jpg")};
    EXPECT_EQ(w.ChoosePhoto(), 1);
    // Choosing only remembers the source path. The copy into the photo folder is made by
    // SaveMember, which then empties m_PhotoSource.
    EXPECT_EQ(w.m_PhotoSource, m_Dir.File("pics/new.jpg"));
    EXPECT_EQ(w.m_PhotoFile, "new.jpg");
    EXPECT_TRUE(Near(Centre(w.m_ImgPhoto->Image()), Qt::green));
    EXPECT_TRUE(Near(Centre(w.m_ImgCardPhoto->Image()), Qt::green));
    // The next choice starts in the same folder, also after a restart.
    EXPECT_EQ(g_Config->PhotoPicPath, m_Dir.File("pics/"));
    // A second TConfig for the same program folder starts without the values held in g_Config, so
    // the path must have been written to config.ini.
    TConfig again(g_AppPath);
    EXPECT_EQ(again.PhotoPicPath, m_Dir.File("pics/"));

    // A right-button press shows the default picture; the name stays.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // sendEvent returns after the event was handled, so the picture can be checked at once and the
    // event may live on the stack.
    QApplication::sendEvent(w.m_ImgPhoto, &press);
    EXPECT_EQ(Rgb(w.m_ImgPhoto->Image()), Rgb(QImage(QString::fromStdString(g_AppPath + "Images/Pic_Men.bmp"))));
    EXPECT_EQ(w.m_PhotoFile, "new.jpg");

    ASSERT_EQ(w.SaveMember(), 1);
    TMemberVector edited;
    // No workers run in this test, so the saved delegate is still waiting in EditList and can be
    // taken out and examined.
    g_MemberVectorOpt->EditList.TakeAll(edited);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].D020, "new.jpg");
    EXPECT_EQ(ReadFile(g_PhotoPath + "new.jpg"), ReadFile(m_Dir.File("pics/new.jpg")));
    EXPECT_TRUE(w.m_PhotoSource.empty());
}

// Clearing empties only the delegate's D020; the file in the photo folder is left where it is.
TEST_F(MembersTest, ClearingThePhotoKeepsTheFile)
{
    TFRM_Members& w = W();
    ASSERT_TRUE(WriteJpeg(g_PhotoPath + "1.jpg", 10, 10, Qt::red));
    Load({Member("1", "a", "", "1.jpg")});
    w.RowClicked(0);
    ASSERT_EQ(w.BeginEdit(), 1);
    ASSERT_EQ(w.ClearPhoto(), 1);
    ASSERT_EQ(w.SaveMember(), 1);
    TMemberVector edited;
    g_MemberVectorOpt->EditList.TakeAll(edited);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].D020, "");
    EXPECT_TRUE(plxfile::FileExists(g_PhotoPath + "1.jpg"));
}

// The result is 0 for a cancelled dialog, 1 for a picture that was read and -1 for a file that was
// not. In the last case the former background stays on the card, although BgpicPath takes the new
// path.
TEST_F(MembersTest, TheCardBackgroundIsChosenOnceForAll)
{
    TFRM_Members& w = W();
    ASSERT_TRUE(WriteJpeg(m_Dir.File("back.jpg"), 40, 20, Qt::darkCyan));
    WriteFile(m_Dir.File("back.bmp"), "garbage");
    EXPECT_EQ(w.ChooseBackground(), 0);   // cancelled
    m_Boxes.Files = {m_Dir.File("back.jpg")};
    EXPECT_EQ(w.ChooseBackground(), 1);
    EXPECT_TRUE(Near(Centre(w.m_ImgCardBack->Image()), Qt::darkCyan));
    EXPECT_EQ(g_Config->BgpicPath, m_Dir.File("back.jpg"));
    m_Boxes.Files = {m_Dir.File("back.bmp")};
    EXPECT_EQ(w.ChooseBackground(), -1);
    EXPECT_TRUE(Near(Centre(w.m_ImgCardBack->Image()), Qt::darkCyan));
    EXPECT_EQ(g_Config->BgpicPath, m_Dir.File("back.bmp"));
}

TEST_F(MembersTest, APhotoThatCannotBeStoredLeavesTheDelegateItsFormerPhoto)
{
    TFRM_Members& w = W();
    // No old.jpg exists on disk; only the name in D020 matters here.
    Load({Member("1", "a", "", "old.jpg")});
    w.RowClicked(0);
    ASSERT_EQ(w.BeginEdit(), 1);
    ASSERT_TRUE(WriteJpeg(m_Dir.File("new.jpg"), 10, 10, Qt::red));
    m_Boxes.Files = {m_Dir.File("new.jpg")};
    ASSERT_EQ(w.ChoosePhoto(), 1);
    // The photo folder cannot be written: a file stands where it should be.
    const std::string saved = g_PhotoPath;
    // A plain file named "blocked" keeps a folder of that name from being made, which also works
    // for a user whom file permissions would not stop.
    WriteFile(m_Dir.File("blocked"), "x");
    g_PhotoPath = m_Dir.File("blocked/");
    // EXPECT and not ASSERT, so that the line restoring g_PhotoPath runs even when this fails. The
    // save succeeds without the photo, and the delegate's other data is not lost.
    EXPECT_EQ(w.SaveMember(), 1);
    g_PhotoPath = saved;
    TMemberVector edited;
    g_MemberVectorOpt->EditList.TakeAll(edited);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].D020, "old.jpg");
}

// One rule for every window: the photo file, else the picture bytes stored
// with the delegate (BMP, then JPEG), else the default picture by sex.
TEST_F(MembersTest, APhotoIsTheFileThenTheStoredPictureThenTheDefault)
{
    TFRM_Members& w = W();
    plxtest::TTempDir tmp;
    ASSERT_TRUE(WriteBmp(g_PhotoPath + "red.bmp", 12, 12, Qt::red));
    ASSERT_TRUE(WriteBmp(tmp.File("blue.bmp"), 12, 12, Qt::blue));
    ASSERT_TRUE(WriteJpeg(tmp.File("green.jpg"), 12, 12, Qt::green));
    // Raw file contents, as D017 holds them; the window has to find out whether they are BMP or
    // JPEG.
    const std::string blueBmp = ReadFile(tmp.File("blue.bmp")), greenJpeg = ReadFile(tmp.File("green.jpg"));
    const QImage men = Rgb(QImage(QString::fromStdString(g_AppPath + "Images/Pic_Men.bmp")));
    const QImage women = Rgb(QImage(QString::fromStdString(g_AppPath + "Images/Pic_Women.bmp")));
    struct TCase {
        const char* Name;
        std::string File;       // D020
        std::string Stored;     // D017
        std::string Sex;
        QColor Colour;          // invalid: the default picture of the sex
    } cases[] = {
        {"the file wins", "red.bmp", blueBmp, "男", Qt::red},
        {"no file: the stored bitmap", "gone.bmp", blueBmp, "男", Qt::blue},
        {"no file name: the stored JPEG", "", greenJpeg, "女", Qt::green},
        {"stored bytes that are no picture", "", "not a picture at all", "女", QColor()},
        {"nothing at all, a man", "", "", "男", QColor()},
        {"nothing at all, no sex given", "", "", "", QColor()},
    };
    TMemberVector members;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Numbers start at 1 and rows at 0, so case i is the delegate i + 1 in row i.
        TOneMember m = Member(std::to_string(i + 1), "d", "", cases[i].File);
        m.D003 = cases[i].Sex;
        m.D017 = cases[i].Stored;
        // Appended while D017 is still filled, so the bytes reach the database but not the list
        // given to Load. The window can show a stored picture only by fetching it for the clicked
        // delegate.
        g_MemberVectorOpt->AddList.Append(m);
        m.D017.clear();   // the list holds no photo bytes, as a load leaves it
        members.push_back(m);
    }
    // Called directly instead of through the queue, so the rows are in the project file before the
    // first click.
    ASSERT_EQ(g_MemberVectorOpt->Insert(), 1);
    Load(members);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        w.RowClicked(int(i));
        const QImage shown = w.m_ImgPhoto->Image();
        // Without a colour the default is expected: the men's picture for 男 only, the women's for
        // everything else, an empty sex included.
        if (c.Colour.isValid())
            EXPECT_TRUE(Near(Centre(shown), c.Colour));
        else
            EXPECT_EQ(Rgb(shown), c.Sex == "男" ? men : women);
        // The card preview has to follow the same rule, so it is compared with the editor's
        // picture in every case.
        EXPECT_EQ(Rgb(w.m_ImgCardPhoto->Image()), Rgb(shown));
    }
}
