/*
 * Collects typed lines in a memo and writes them to a text file the operator picks. Button2Click
 * asks for the file, passes the choice through SaveName, joins the memo's blocks and empties the
 * memo after a successful write.
 */
#include "TFRM_RevDataU.h"

#include "TFileOpsU.h"
#include "TFormTextU.h"
#include "TLanguageU.h"
#include "TMsgBoxU.h"
#include "TUiUtilU.h"
#include "VaruU.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include <cstdio>
#include <exception>
#include <fstream>

using plxui::S;
using plxui::LangOrBuiltIn;

TFRM_RevData::TFRM_RevData(QWidget* parent) : TPlxForm(parent, Qt::Window)
{
    try {
        setWindowTitle("FRM_RevData");
        setFixedSize(kClientW, kClientH);
        Memo1 = new QPlainTextEdit(this);
        Memo1->setGeometry(8, 8, 427, 321);
        Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Memo1->installEventFilter(this);
        Button1 = new QPushButton("清空", this);
        Button1->setGeometry(8, 336, 41, 25);
        Button2 = new QPushButton("保存", this);
        Button2->setGeometry(8, 360, 41, 25);
        connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
        connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    } catch (const std::exception&) {
        // used as far as it was built
    }
    // Registration stands outside the try block, so a window that was only partly built is
    // registered as well, and the destructor can undo it in either case.
    plxwnd::Register(W_RevData, this);
}

TFRM_RevData::~TFRM_RevData()
{
    plxwnd::Unregister(W_RevData, this);
}

void TFRM_RevData::Button1Click()
{
    Memo1->clear();
}

std::string TFRM_RevData::SaveName(const std::string& chosen)
{
    // The bounds b and e close in on the text from both ends, dropping spaces and control
    // characters. The cast matters where char is signed: the bytes of a Chinese name would be
    // negative, compare below a space and be cut off.
    size_t b = 0, e = chosen.size();
    while (b < e && static_cast<unsigned char>(chosen[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(chosen[e - 1]) <= ' ')
        --e;
    std::string name = chosen.substr(b, e - b);
    // " log " becomes "log.txt", while "log.txt" stays as it is.
    if (name.find(".txt") == std::string::npos)
        name += ".txt";
    return name;
}

int TFRM_RevData::Button2Click()
{
    try {
        plxmsg::TFileDialog dlg;
        dlg.Save = true;
        dlg.Filter = "记录文件(*.Txt) (*.txt)";
        const std::string chosen = plxmsg::ChooseFile(dlg);
        if (chosen.empty())
            return 0;
        const std::string name = SaveName(chosen);
        // The memo's lines, each ended by a line break, replacing the file.
        std::string text;
        // Two lines "a" and "b" give "a\nb\n". A single empty block is how the document represents
        // an empty memo, so it writes an empty file, not one line break.
        for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next()) {
            if (b == Memo1->document()->begin() && !b.next().isValid() && b.text().isEmpty())
                break;   // an empty memo has no lines
            text += S(b.text());
            text += "\n";
        }
        if (!plxfile::WriteFileReplacing(name, text)) {
            plxmsg::Show(plxmsg::TKind::Error, LangOrBuiltIn(&TLanguage::Msg0, "提示"),
                         LangOrBuiltIn(&TLanguage::Msg31, "保存数据失败!"), plxmsg::mbOK);
            return -1;
        }
        // The memo is cleared after the write has succeeded; clearing it earlier would lose the
        // lines when the file cannot be written.
        Memo1->clear();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TFRM_RevData::eventFilter(QObject* o, QEvent* e)
{
    // Enter does not break the memo's lines.
    if (o == Memo1 && e->type() == QEvent::KeyPress) {
        // Both Enter keys, main and keypad, are swallowed here before the memo sees them.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return TPlxForm::eventFilter(o, e);
}
