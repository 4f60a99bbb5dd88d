/*
 * Drives the loading of a project as a table of numbered steps joined to replaceable operations.
 * SetStepOperation stores a function in g_Ops under its step number; RunLoadSteps first has the
 * database checked, then walks the table, runs the function with the same number and posts the
 * row's codes. TextKeyOfCode leads from a code back to its language key, and LastFailureReason
 * gives the text kept from a failed pass. The operations and the reason have a mutex each, and
 * neither is held while an operation runs or a code is posted.
 */
#include "TLoadStepsU.h"

#include "TConfigU.h"
#include "TDBConU.h"
#include "VaruU.h"

#include <array>
#include <mutex>

namespace plxload {
namespace {
// The rows run in the order written here, and the first number is also the index into g_Ops. The
// codes do not rise with the steps (step 6 begins with 0x818D, step 7 with 0x814C), so a code has
// to be looked up and cannot be computed from the step number.
std::vector<TLoadStep> MakeSteps()
{
    // step, begin, done, fail, texts, further windows
    return {
        {1, 0x8119, 0x811A, 0x811B, "FRM_Login_Text22", "FRM_Login_Text23", "FRM_Login_Text24", {}},
        {2, 0x8120, 0x8121, 0x8129, "FRM_Login_Text25", "FRM_Login_Text26", "FRM_Login_Text27",
         {W_ConferenceInfo, W_Members, W_SaveCard, W_ShowSeat, W_ShowSeatMic}},
        {3, 0x812B, 0x812C, 0x812D, "FRM_Login_Text28", "FRM_Login_Text29", "FRM_Login_Text30",
         {W_ProjectFile, W_Proposal, W_MiniCtrl}},
        {4, 0x813D, 0x813E, 0x813F, "FRM_Login_Text31", "FRM_Login_Text32", "FRM_Login_Text33",
         {W_Members, W_MemberGup, W_SeatByMem, W_SignByMemSet}},
        {5, 0x817E, 0x817F, 0x8180, "FRM_Login_Text40", "FRM_Login_Text41", "FRM_Login_Text42", {W_MemberGup}},
        {6, 0x818D, 0x818E, 0x818F, "FRM_Login_Text43", "FRM_Login_Text44", "FRM_Login_Text45", {W_MemberGup}},
        {7, 0x814C, 0x814D, 0x814E, "FRM_Login_Text34", "FRM_Login_Text35", "FRM_Login_Text36",
         {W_Proposal, W_VoteControl, W_MiniCtrl, W_AllReport}},
        {8, 0x816F, 0x8170, 0x8171, "FRM_Login_Text37", "FRM_Login_Text38", "FRM_Login_Text39",
         {W_Calendar, W_SignSet, W_SeatByMem, W_SignByMemSet, W_Proposal, W_MicControl}},
        {9, 0x819C, 0x819D, 0x819E, "FRM_Login_Text46", "FRM_Login_Text47", "FRM_Login_Text48", {W_DoorInfo}},
        {10, 0x81AB, 0x81AC, 0x81AD, "FRM_Login_Text49", "FRM_Login_Text50", "FRM_Login_Text51", {W_SignSet}},
        {11, 0x81BA, 0x81BB, 0x81BC, "FRM_Login_Text52", "FRM_Login_Text53", "FRM_Login_Text54", {W_FieldArrange}},
        {12, 0x81C0, 0x81C1, 0x81C2, "FRM_Login_Text55", "FRM_Login_Text56", "FRM_Login_Text57", {W_SeatByMem}},
        {13, 0x81F0, 0x81F1, 0x81F2, "FRM_Login_Text58", "FRM_Login_Text59", "FRM_Login_Text60", {W_SignControl}},
        {14, 0x8220, 0x8221, 0x8222, "FRM_Login_Text61", "FRM_Login_Text62", "FRM_Login_Text63", {W_VoteControl}},
        {15, 0x8233, 0x8234, 0x8235, "FRM_Login_Text64", "FRM_Login_Text65", "FRM_Login_Text66", {W_MicControl}},
        {16, 0x81C3, 0x81C4, 0x81C5, "FRM_Login_Text67", "FRM_Login_Text68", "FRM_Login_Text69", {}},
        {17, 0x81CC, 0x81CD, 0x81CE, "FRM_Login_Text70", "FRM_Login_Text71", "FRM_Login_Text72",
         {W_SignSet, W_SignControl, W_Proposal, W_MiniCtrl, W_AllReport}},
        {18, 0x81DB, 0x81DC, 0x81DD, "FRM_Login_Text73", "FRM_Login_Text74", "FRM_Login_Text75",
         {W_SignByMemSet, W_SignControl, W_Proposal, W_AllReport}},
        {19, 0x81F5, 0x81F6, 0x81F7, "FRM_Login_Text76", "FRM_Login_Text77", "FRM_Login_Text78", {W_SignControl}},
        {20, 0x81F8, 0x81F9, 0x81FA, "FRM_Login_Text79", "FRM_Login_Text80", "FRM_Login_Text81", {}},
    };
}

std::mutex g_OpsMutex;
// With 21 slots the step numbers 1 to 20 index directly; slot 0 stays empty because
// SetStepOperation refuses step 0.
std::array<TStepOperation, 21> g_Ops;
std::mutex g_ReasonMutex;
std::string g_Reason;

void SetReason(std::string reason)
{
    std::lock_guard<std::mutex> g(g_ReasonMutex);
    g_Reason = std::move(reason);
}

// The database's own account of the failure, when it gave one.
void RecordFailure()
{
    // An exception while asking for the reason leaves it empty, so the caller still goes on to
    // post its fail code.
    std::string reason;
    try {
        if (g_DBCon)
            reason = g_DBCon->DescribeLastFailure(g_Config && g_Config->EnglishInUse());
    } catch (...) {
    }
    SetReason(std::move(reason));
}
}

std::string LastFailureReason()
{
    std::lock_guard<std::mutex> g(g_ReasonMutex);
    return g_Reason;
}

const std::vector<TLoadStep>& Steps()
{
    static const std::vector<TLoadStep> steps = MakeSteps();
    return steps;
}

// For example, 0x8121 matches the Done field of the second row and gives step 2. kDbDone, kDbFail
// and kAllLoaded are in no row and give nullptr.
const TLoadStep* StepOfCode(int code)
{
    for (const auto& s : Steps())
        if (code == s.Begin || code == s.Done || code == s.Fail)
            return &s;
    return nullptr;
}

const char* TextKeyOfCode(int code)
{
    // Tested first because the table has no row for this code.
    if (code == kAllLoaded)
        return "FRM_Login_Text82";
    const TLoadStep* s = StepOfCode(code);
    if (!s)
        return "";
    return code == s->Begin ? s->TextBegin : code == s->Done ? s->TextDone : s->TextFail;
}

void SetStepOperation(int step, TStepOperation op)
{
    if (step < 1 || step > 20)
        return;
    std::lock_guard<std::mutex> g(g_OpsMutex);
    g_Ops[size_t(step)] = std::move(op);
}

void ClearStepOperations()
{
    std::lock_guard<std::mutex> g(g_OpsMutex);
    for (auto& o : g_Ops)
        o = nullptr;
}

bool RunSingleStep(int step)
{
    if (step < 1 || step > 20)
        return false;
    TStepOperation op;
    {
        // The function is copied under the mutex and called after its release, so a slow operation
        // does not block SetStepOperation and an operation may itself replace an entry without a
        // deadlock.
        std::lock_guard<std::mutex> g(g_OpsMutex);
        op = g_Ops[size_t(step)];
    }
    try {
        return !op || op() > 0;
    } catch (...) {
        return false;
    }
}

bool RunLoadSteps(TWndId reporter, const std::function<int()>& ensureDatabase)
{
    // Both records of an earlier failure are cleared first, so that a pass that succeeds does not
    // leave an old reason behind.
    SetReason(std::string());
    if (g_DBCon)
        g_DBCon->ClearLastFailure();
    int db = 0;
    try {
        // Without a check function the database counts as ready; a result of 0 or less, or an
        // exception, ends the pass before step 1.
        db = ensureDatabase ? ensureDatabase() : 1;
    } catch (...) {
        db = 0;
    }
    if (db <= 0) {
        // The reason is stored before the fail code is posted, so a window that reacts at once
        // already finds it.
        RecordFailure();
        plxwnd::Post(reporter, kDbFail);
        return false;
    }
    plxwnd::Post(reporter, kDbDone);
    for (const auto& s : Steps()) {
        plxwnd::Post(reporter, s.Begin);
        TStepOperation op;
        {
            std::lock_guard<std::mutex> g(g_OpsMutex);
            op = g_Ops[size_t(s.Step)];
        }
        // Starting from 1 makes a step without an operation count as done.
        int r = 1;
        try {
            if (op)
                r = op();
        } catch (...) {
            r = -1;
        }
        if (r <= 0) {
            RecordFailure();
            plxwnd::Post(reporter, s.Fail);
            return false;
        }
        plxwnd::Post(reporter, s.Done);
        // The further windows hear of a step when it has succeeded; begin and fail codes go to the
        // reporter alone.
        for (TWndId w : s.AlsoNotify)
            plxwnd::Post(w, s.Done);
    }
    return true;
}
}
