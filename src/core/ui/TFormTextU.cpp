/*
 * Fetches window texts through a member pointer into the global language table and hands them to
 * captions, message boxes and questions. Lang is the base of the box helpers, so while g_Language
 * is null they show empty strings instead of dereferencing it. LangOr and LangOrBuiltIn differ
 * only in what an empty entry of a loaded table gives.
 */
#include "TFormTextU.h"

#include "TLanguageU.h"
#include "TMsgConU.h"
#include "VaruU.h"

namespace plxui {
std::string Lang(TText m)
{
    return g_Language ? g_Language->*m : std::string();
}

std::string LangOr(TText m, const char* def)
{
    std::string t = Lang(m);
    return t.empty() ? std::string(def) : t;
}

std::string LangOrBuiltIn(TText m, const char* builtIn)
{
    return g_Language ? g_Language->*m : std::string(builtIn);
}

QString Cap(TText m, const char* def)
{
    return QString::fromStdString(LangOr(m, def));
}

QFont SongTi(int points)
{
    QFont f;
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPointSize(points);
    return f;
}

int Box(plxmsg::TKind kind, const std::string& text, int buttons)
{
    return plxmsg::Show(kind, Lang(&TLanguage::Msg0), text, buttons);
}

int Box(plxmsg::TKind kind, TText text, int buttons)
{
    return Box(kind, Lang(text), buttons);
}

bool Confirmed(const std::string& text, plxmsg::TKind kind, int defaultButton)
{
    plxmsg::TBox box{kind, Lang(&TLanguage::Msg0), text, plxmsg::mbOK | plxmsg::mbCancel};
    box.DefaultButton = defaultButton;
    return plxmsg::Show(box) == plxmsg::mrOK;
}

bool Confirmed(TText text, plxmsg::TKind kind)
{
    return Confirmed(Lang(text), kind);
}

void Put(int code)
{
    if (g_MsgCon)
        g_MsgCon->PutMsg(code, 0);
}

bool AnswerReply(std::initializer_list<TReply> replies, int msg)
{
    for (const TReply& r : replies) {
        if (r.Msg != msg)
            continue;
        // Only the first entry whose Msg matches is answered. Its request is queued after Box has
        // returned, whichever button was pressed.
        Box(r.Kind, r.Text);
        if (r.Then != 0)
            Put(r.Then);
        return true;
    }
    return false;
}
}
