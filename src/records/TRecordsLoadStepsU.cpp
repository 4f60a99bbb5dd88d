/*
 * Gives the project load one plain function per store load, each checking the global store pointer
 * before using it.
 */
#include "TRecordsLoadStepsU.h"

#include "TConfCaldrOptU.h"
#include "TConferenceInfoOptU.h"
#include "TMemberGupOptU.h"
#include "TMemberVectorOptU.h"
#include "VaruU.h"

namespace plxrecload {
int LoadConferenceInfo()
{
    return g_ConferenceInfoOpt ? g_ConferenceInfoOpt->LoadAll() : -1;
}

int LoadMembers()
{
    return g_MemberVectorOpt ? g_MemberVectorOpt->LoadAll() : -1;
}

int LoadMemberGups()
{
    return g_MemberGupOpt ? g_MemberGupOpt->LoadAll() : -1;
}

// Uses the same store as LoadMemberGups, which has to run first so that the groups are there.
int LoadMemberGupDetails()
{
    return g_MemberGupOpt ? g_MemberGupOpt->LoadDetails() : -1;
}

int LoadConfCaldr()
{
    return g_ConfCaldrOpt ? g_ConfCaldrOpt->LoadAll() : -1;
}
}
