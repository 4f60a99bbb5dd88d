// The windows as the operator sees them, in both languages, on a 1024 x 768
// screen with thousands of items in the list: every caption whole, nothing
// outside the window. Pictures go where PLENVOX_SHOTS points.
#include "ProjectionUiFixture.h"
#include "TRichTextAreaU.h"
#include "TRtfCodecU.h"
#include "TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
using namespace projui;

class Shots : public TProjectionWindowTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Language() const override { return GetParam(); }
};

// A text fits its control when the control is at least as wide as it needs.
void ExpectFits(QWidget* w, const QString& text, int padding)
{
    SCOPED_TRACE(text.toStdString());
    const int need = w->fontMetrics().horizontalAdvance(text) + padding;
    EXPECT_GE(w->width(), need);
}

TEST_P(Shots, EditorAndFullViewAt1024x768WithThousandsOfItems)
{
    const std::string rtf = ReadFile(std::string(PLX_PROJECTION_DATA) + "chinese.rtf");
    TProjectFileVector many;
    for (int i = 0; i < 3000; ++i)
        many.emplace_back(0, (i % 2 ? "Projection item " : "投影资料 ") + std::to_string(i + 1), rtf, 0xFFFFFF, i % 2,
                          i % 3 == 0);
    ASSERT_TRUE(g_ProjectFileOpt->AddList.AppendAll(std::move(many)));
    ASSERT_EQ(g_ProjectFileOpt->Insert(), 1);
    g_MsgCon->PutMsg(plxproj::kLoad);
    ASSERT_TRUE(WaitForRows(3000));

    W()->show();
    W()->setWindowState(Qt::WindowNoState);
    W()->resize(1024, 768 - 30);
    Click(0);
    L()->SetChecked(0, true);
    Click(0);
    const std::string lang = GetParam() == "Chinese" ? "zh" : "en";
    plxtest::ExpectTextsFit(W(), "projectfile_" + lang + "_subtitle");
    plxtest::Shot(W(), "projectfile_" + lang + "_subtitle");
    // Centred and right-aligned paragraphs show so without word wrap.
    EXPECT_EQ(W()->m_RichText->document()->textWidth(), W()->m_RichText->viewport()->width());

    // Every control inside the window; the field row's captions whole.
    for (QWidget* c : W()->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->parentWidget() != W())
            continue;
        SCOPED_TRACE(c->objectName().toStdString() + " " + c->metaObject()->className());
        EXPECT_LE(c->geometry().right(), W()->width());
        EXPECT_LE(c->geometry().bottom(), W()->height());
    }
    for (QPushButton* b : W()->findChildren<QPushButton*>())
        if (b->isVisible())
            ExpectFits(b, b->text(), 8);
    ExpectFits(W()->m_LblTitle, W()->m_LblTitle->text(), 0);
    ExpectFits(W()->m_LblType, W()->m_LblType->text(), 0);
    ExpectFits(W()->m_ChkPlay, W()->m_ChkPlay->text(), 16);
    EXPECT_LE(W()->m_GrpPreview->childrenRect().right(), W()->m_GrpPreview->width());

    // A picture item during an edit, near the end of the list.
    const std::string pic = Picture("hall.bmp", QColor(30, 80, 160));
    Click(2998);
    ASSERT_EQ(W()->EditItem(), 1);
    W()->m_CmbType->setCurrentIndex(1);
    ASSERT_EQ(W()->LoadPictureFile(pic), 1);
    plxtest::ExpectTextsFit(W(), "projectfile_" + lang + "_picture_edit");
    plxtest::Shot(W(), "projectfile_" + lang + "_picture_edit");
    // A large screen.
    W()->resize(1600, 1000);
    QCoreApplication::processEvents();
    plxtest::ExpectTextsFit(W(), "projectfile_" + lang + "_large");
    plxtest::Shot(W(), "projectfile_" + lang + "_large");
}
}

namespace {
using namespace projui;
class FullViewShots : public TProjectionWindowTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Language() const override { return GetParam(); }
};

TEST_P(FullViewShots, TextPageWithItsMenu)
{
    const std::string rtf = ReadFile(std::string(PLX_PROJECTION_DATA) + "chinese.rtf");
    ASSERT_EQ(FRM_FullView->ShowContent({rtf, 0x402000, 0, 0}), 1);
    FRM_FullView->show();
    const std::string lang = GetParam() == "Chinese" ? "zh" : "en";
    plxtest::ExpectTextsFit(FRM_FullView, "fullview_" + lang + "_text");
    plxtest::Shot(FRM_FullView, "fullview_" + lang + "_text");
    FRM_FullView->m_Popup->popup(FRM_FullView->mapToGlobal(QPoint(100, 100)));
    plxtest::Shot(FRM_FullView->m_Popup, "fullview_" + lang + "_menu");
    FRM_FullView->m_Popup->hide();
    FRM_FullView->hide();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Shots, ::testing::Values("Chinese", "English"));
INSTANTIATE_TEST_SUITE_P(BothLanguages, FullViewShots, ::testing::Values("Chinese", "English"));
}
