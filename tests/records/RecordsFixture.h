#pragma once
// The project file of ProjectFileFixture with the four record stores
// created fresh for each test.
#include "ProjectFileFixture.h"
#include "TConfCaldrOptU.h"
#include "TConferenceInfoOptU.h"
#include "TMemberGupOptU.h"
#include "TMemberVectorOptU.h"

#include <string>
#include <vector>

// A copy of a store list, as a window takes it (empty when the list's lock
// was not had).
template <class T>
std::vector<T> Copied(const TRecordList<T>& list)
{
    std::vector<T> copy;
    list.CopyAll(copy);
    return copy;
}

class RecordsFixture : public ProjectFileFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static TOneMember Member(const std::string& number, const std::string& name = "name",
                             const std::string& card = "");
    static TOneConfCaldr Entry(const std::string& number, const std::string& name = "meeting");
    static TOneMemberGup Group(const std::string& number, const std::string& name = "group",
                               const std::vector<std::string>& members = {});

    TMemberVectorOpt* m_Members = nullptr;
    TConferenceInfoOpt* m_Info = nullptr;
    TConfCaldrOpt* m_Agenda = nullptr;
    TMemberGupOpt* m_Groups = nullptr;
};
