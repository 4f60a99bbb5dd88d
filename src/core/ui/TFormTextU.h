#pragma once
// What every window does alike with its texts, fonts, message boxes and
// requests: a language text by member (with the window's own default while
// the table has none), the Song caption font, a message box under the
// program's caption (Msg0), an OK/Cancel question, and a request put on the
// program's queue. Windows take these by `using plxui::Lang;` and the like
// instead of keeping copies of their own.
#include "TMsgBoxU.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <string>

class TLanguage;

namespace plxui {
// A text of the language table, named by its member (&TLanguage::Msg0).
using TText = std::string TLanguage::*;

// The language text; empty when there is no table.
std::string Lang(TText m);
// The language text, or def when there is no table or the text is empty.
std::string LangOr(TText m, const char* def);
// The language text; builtIn only while no table is loaded (an empty text
// of a loaded table stays empty), as the login and account windows show
// their texts before the table is read.
std::string LangOrBuiltIn(TText m, const char* builtIn);
// LangOr as a control's caption.
QString Cap(TText m, const char* def);

// The windows' Song font ("宋体", then SimSun, then a CJK font Linux has)
// in the given point size.
QFont SongTi(int points);

// A message box with the program's caption (the language text Msg0);
// answers the button pressed.
int Box(plxmsg::TKind kind, const std::string& text, int buttons = plxmsg::mbOK);
// The same with the language text of a member.
int Box(plxmsg::TKind kind, TText text, int buttons = plxmsg::mbOK);
// A question with OK and Cancel under the caption Msg0; true for OK.
// defaultButton: the button Enter presses (plxmsg::mbCancel for a warning
// whose OK does what the operator may not mean; 0: OK).
bool Confirmed(const std::string& text, plxmsg::TKind kind = plxmsg::TKind::Confirmation, int defaultButton = 0);
bool Confirmed(TText text, plxmsg::TKind kind = plxmsg::TKind::Confirmation);

// Puts a request (code, no data) on the program's queue; nothing while
// there is no queue.
void Put(int code);

// A worker's reply that a window answers with a message box: the reply's
// code, the box's kind and text, and the request put next (0: none), as the
// reload that follows a saved change.
struct TReply {
    int Msg;
    plxmsg::TKind Kind;
    TText Text;
    int Then = 0;
};
// Answers msg when it is one of replies: its box, then its request; false
// for any other message.
bool AnswerReply(std::initializer_list<TReply> replies, int msg);
}
