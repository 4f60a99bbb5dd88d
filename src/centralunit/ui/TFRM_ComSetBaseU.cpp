/*
 * Builds a serial-port dialog whose five lists are filled from the TComControl tables, and turns
 * the chosen texts back into values on OK. A derived constructor runs Init, which creates the
 * widgets, puts the current language's captions on them and selects the items that match
 * StoredValues. OkClick asks UnsupportedText first, then calls ClosePort, gathers a TPortValues
 * and hands it to ApplyAndReopen. The lists hold only text, so the format that fills a list, the
 * one that searches it and the parsing in OkClick have to agree.
 */
#include "TFRM_ComSetBaseU.h"

#include "TComControlU.h"
#include "TConfigU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TSerialPortU.h"
#include "TSkinUnitU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <exception>
#include <stdexcept>

using plxui::Q;
using plxui::S;
using plxui::LangOrBuiltIn;

namespace {
constexpr int kLabelH = 20;
constexpr int kComboW = 150;

// The whole text as a decimal integer; 0 when it is not one.
int ToInt(const QString& text)
{
    bool ok = false;
    int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool English()
{
    // An exact match on the name, and false while no configuration exists; UnsupportedText then
    // answers in Chinese.
    return g_Config && g_Config->LanguageFile == "English";
}
}

TFRM_ComSetBase::TFRM_ComSetBase(const TDef& def, QWidget* parent)
    : TPlxForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_Def(def)
{
    // Qt needs this attribute to paint a style-sheet background on a QWidget subclass.
    setAttribute(Qt::WA_StyledBackground, true);
    setWindowTitle(QString::fromUtf8(def.Caption));
    setFixedSize(kClientW, kClientH);
    TSkinUnit::Apply(g_SkinUnit1, this);
    SetCentred(this);
}

void TFRM_ComSetBase::Init()
{
    try {
        // The order matters: captions and choices go into widgets that BuildControls creates.
        BuildControls();
        SetCaptions();
        LoadSettings();
    } catch (const std::exception&) {
        // used as far as it was built
    }
}

int TFRM_ComSetBase::BuildControls()
{
    try {
        m_GbxSettings = new QGroupBox("设置明细", this);
        m_GbxSettings->setGeometry(10, 10, 300, 190);
        const int labW = m_Def.LabelWidth;
        int top = 25;
        // Each call places one label with its list and moves top down by 30, so the rows start at
        // 25, 55, 85, 115 and 145. The last list ends at 167, inside the 190-high box.
        auto row = [&](QLabel*& lab, const char* text, QComboBox*& cbx) {
            lab = new QLabel(QString::fromUtf8(text), m_GbxSettings);
            lab->setGeometry(20, top, labW, kLabelH);
            lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QFont f = lab->font();
            f.setPointSize(10);
            lab->setFont(f);
            cbx = new QComboBox(m_GbxSettings);
            cbx->setEditable(false);
            cbx->setGeometry(20 + labW + 10, top, kComboW, kLabelH + 2);
            top += kLabelH + 10;
        };
        row(m_LabPort, m_Def.PortLabel, m_CbxPort);
        row(m_LabBaud, "波特率：", m_CbxBaud);
        row(m_LabByteSize, "数据位：", m_CbxByteSize);
        row(m_LabParity, "校验位：", m_CbxParity);
        row(m_LabStopBits, "停止位：", m_CbxStopBits);
        // The link's setting tables, in table order.
        for (int p : TComControl::kPortTable)
            m_CbxPort->addItem(QString("COM%1").arg(p));
        // Qt selects item 0 by itself when the first item enters an empty list; LoadSettings
        // clears that choice before it searches.
        for (int b : TComControl::kBaudTable)
            m_CbxBaud->addItem(QString::number(b));
        for (int s : TComControl::kByteSizeTable)
            m_CbxByteSize->addItem(QString::number(s));
        for (const char* p : TComControl::kParityTable)
            m_CbxParity->addItem(QString::fromUtf8(p));
        for (float s : TComControl::kStopBitTable)
            m_CbxStopBits->addItem(Q(StopBitsText(s)));

        m_GbxOperation = new QGroupBox("操作", this);
        // Placed from the box above: 10 + 190 + 10 gives y = 210, and the box ends at 280, within
        // the client height of 304.
        m_GbxOperation->setGeometry(10, m_GbxSettings->y() + m_GbxSettings->height() + 10, 300, 70);
        m_BtnOK = new QPushButton("确定", m_GbxOperation);
        m_BtnOK->setGeometry(20, 25, 100, 25);
        m_BtnCancel = new QPushButton("取消", m_GbxOperation);
        m_BtnCancel->setGeometry(m_BtnOK->x() + m_BtnOK->width() + 40, 25, 100, 25);
        for (QPushButton* b : {m_BtnOK, m_BtnCancel})
            b->setAutoDefault(false);
        connect(m_BtnOK, &QPushButton::clicked, this, [this] { OkClick(); });
        connect(m_BtnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
        SetDialogButtons(m_BtnOK, m_BtnCancel);
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TFRM_ComSetBase::SetCaptions()
{
    try {
        // Without a language table the built-in texts from BuildControls stay, which counts as
        // success.
        if (!g_Language)
            return true;
        const TLanguage& l = *g_Language;
        // The index is the contract with TDef::Texts: 0 is the window, 1 to 9 the controls in
        // building order. A text added or moved there must move here too.
        const TText* t = m_Def.Texts;
        setWindowTitle(Q(l.*t[0]));
        m_GbxSettings->setTitle(Q(l.*t[1]));
        m_LabPort->setText(Q(l.*t[2]));
        m_LabBaud->setText(Q(l.*t[3]));
        m_LabByteSize->setText(Q(l.*t[4]));
        m_LabParity->setText(Q(l.*t[5]));
        m_LabStopBits->setText(Q(l.*t[6]));
        m_GbxOperation->setTitle(Q(l.*t[7]));
        m_BtnOK->setText(Q(l.*t[8]));
        m_BtnCancel->setText(Q(l.*t[9]));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string TFRM_ComSetBase::StopBitsText(float stopBits)
{
    // Gives "1" for 1.0 and "1.5" for 1.5, with a dot whatever the locale. The list is filled and
    // searched with this same text, and toFloat in OkClick reads it back.
    return S(QString::number(double(stopBits)));
}

void TFRM_ComSetBase::LoadSettings()
{
    const TPortValues v = StoredValues();
    auto choose = [](QComboBox* cbx, const QString& text, bool contains) {
        // Cleared first, so that a stored value without a matching item leaves the list unchosen,
        // which OkClick detects by an index below 0.
        cbx->setCurrentIndex(-1);
        for (int i = 0; i < cbx->count(); ++i) {
            const QString item = cbx->itemText(i);
            if (contains ? item.contains(text) : item == text) {
                cbx->setCurrentIndex(i);
                return;
            }
        }
    };
    // The items read "COM3" while the setting is the number 3, so the number is looked for inside
    // the item text.
    choose(m_CbxPort, QString::number(v.Port), true);
    choose(m_CbxBaud, QString::number(v.Baud), false);
    choose(m_CbxByteSize, QString::number(v.ByteSize), false);
    choose(m_CbxParity, Q(v.Parity), false);
    // Compared as a whole, because "1" is also contained in "1.5".
    choose(m_CbxStopBits, Q(StopBitsText(v.StopBits)), false);
}

std::string TFRM_ComSetBase::UnsupportedText(int byteSize, float stopBits)
{
    // Ask the port layer what a line would become: a value it leaves as the
    // line had it is one it cannot set.
    TSerialPort probe;
    probe.SetByteSize(byteSize);
    // The port layer takes the stop bits as an index into kStopBitTable, so the value is turned
    // back into its position. Comparing floats with == works here since 1, 1.5 and 2 have exact
    // binary forms.
    for (size_t i = 0; i < TComControl::kStopBitTable.size(); ++i)
        if (TComControl::kStopBitTable[i] == stopBits)
            probe.SetStopBitsIndex(int(i));
    TSerialPort::TLineSettings unset;
    // Zero is no real count of data or stop bits, so it marks the fields that Merge did not set.
    // With 8 data bits and 1.5 stop bits, DataBits comes back as 8 and StopBits stays 0, which
    // gives one message line.
    unset.DataBits = 0;
    unset.StopBits = 0;
    const TSerialPort::TLineSettings line = probe.Merge(unset);

    std::string text;
    // Joins the messages with a line break between them, so two refused values appear in one box.
    // The parameter named line is the text and hides the line settings above.
    auto add = [&text](const std::string& line) {
        if (!text.empty())
            text += "\n";
        text += line;
    };
    const bool en = English();
    if (line.DataBits == 0)
        add(en ? "This system's serial ports cannot use " + std::to_string(byteSize) +
                     " data bits. Please choose 5, 6, 7 or 8 data bits."
               : "本系统的串口不支持 " + std::to_string(byteSize) + " 位数据位，请选择 5、6、7 或 8 位数据位。");
    if (line.StopBits == 0)
        add(en ? "This system's serial ports cannot use " + StopBitsText(stopBits) +
                     " stop bits. Please choose 1 or 2 stop bits."
               : "本系统的串口不支持 " + StopBitsText(stopBits) + " 位停止位，请选择 1 或 2 位停止位。");
    return text;
}

int TFRM_ComSetBase::OkClick()
{
    try {
        // A value the line cannot take is refused before the port is touched,
        // so the link keeps running with the settings it has.
        if (m_CbxByteSize->currentIndex() >= 0 && m_CbxStopBits->currentIndex() >= 0) {
            // Runs only when both lists have a choice; a missing choice is dealt with further
            // down, after the port has been closed.
            const std::string why = UnsupportedText(ToInt(m_CbxByteSize->currentText()),
                                                    m_CbxStopBits->currentText().toFloat());
            if (!why.empty()) {
                plxmsg::Show(plxmsg::TKind::Warning, LangOrBuiltIn(&TLanguage::Msg0, "提示"), why,
                             plxmsg::mbOK);
                return 0;
            }
        }

        ClosePort();
        if (m_CbxPort->currentIndex() < 0)
            return 0;   // the port stays closed until a port is chosen

        TPortValues v;
        // Drops the three letters of "COM", so "COM12" gives 12.
        v.Port = ToInt(m_CbxPort->currentText().mid(3));
        if (m_CbxBaud->currentIndex() < 0 || m_CbxByteSize->currentIndex() < 0 || m_CbxParity->currentIndex() < 0
            || m_CbxStopBits->currentIndex() < 0)
            return 0;   // nothing applied or stored; the port stays closed
        v.Baud = ToInt(m_CbxBaud->currentText());
        v.ByteSize = ToInt(m_CbxByteSize->currentText());
        v.Parity = S(m_CbxParity->currentText());
        // toFloat answers 0 on failure, so the flag is needed to keep a bad text from being
        // applied as 0 stop bits.
        bool ok = false;
        v.StopBits = m_CbxStopBits->currentText().toFloat(&ok);
        if (!ok)
            return 0;

        // Answers nothing, so the 1 returned below says that the values were handed over and the
        // window closed, not that the port opened.
        ApplyAndReopen(v);
        close();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

void TFRM_ComSetBase::CancelClick()
{
    close();
}
