#pragma once
// The load steps that fill every store from the project database, in their
// fixed order, with the codes posted before, after and on failure of each.
// The start-up thread reports them to the login window, the project-loading
// thread to its progress window; both run this one table.
#include "TWndRegistryU.h"

#include <functional>
#include <string>
#include <vector>

namespace plxload {
constexpr int kDbDone = 0x811D;
constexpr int kDbFail = 0x811E;
constexpr int kAllLoaded = 0x8102;   // also the code of the login check

struct TLoadStep {
    int Step = 0;
    int Begin = 0;
    int Done = 0;
    int Fail = 0;
    // Language keys of section FRM_Login for the begin, done and fail texts.
    const char* TextBegin = "";
    const char* TextDone = "";
    const char* TextFail = "";
    // Windows that also receive the done code, in order.
    std::vector<TWndId> AlsoNotify;
};

// Steps 1 to 20 in order.
const std::vector<TLoadStep>& Steps();
// The step a begin, done or fail code belongs to, or nullptr.
const TLoadStep* StepOfCode(int code);
// The language key of a step code's text ("" for codes of no step).
const char* TextKeyOfCode(int code);

// The store operation(s) of a step: answers > 0 when done. A step whose
// store is not part of this build has no operation and counts as done.
using TStepOperation = std::function<int()>;
void SetStepOperation(int step, TStepOperation op);
void ClearStepOperations();

// Runs step 0 (the database check) and steps 1 to 20, posting every code to
// the reporting window and each done code also to the step's further
// windows. Stops at the first failure (its fail code posted) and answers
// false; answers true after the done code of step 20 (kAllLoaded is not
// posted here). An operation that throws counts as failed.
bool RunLoadSteps(TWndId reporter, const std::function<int()>& ensureDatabase);

// Why the last pass of RunLoadSteps failed, when the database told: which
// file and what is wrong with it, in the interface language; empty when the
// pass succeeded or no reason is known. Read by the reporting windows when
// the fail code reaches them.
std::string LastFailureReason();

// Runs the operation of one step (1 to 20) and nothing else; true when done.
bool RunSingleStep(int step);
}
