#pragma once
// Request codes of the conference records. The replies are the request code
// + 1 (done) and + 2 (failed), posted as window messages.
namespace plxrec {
// Conference information
constexpr int kConfInfoLoad = 0x8123;      // 0x8124 / 0x8125
constexpr int kConfInfoSave = 0x8126;      // 0x8127 / 0x8128
// Delegates
constexpr int kMemberLoad = 0x8140;        // 0x8141 / 0x8142
constexpr int kMemberInsert = 0x8143;      // 0x8144 / 0x8145 (wParam: delegates refused for their number)
constexpr int kMemberUpdate = 0x8146;      // 0x8147 / 0x8148
constexpr int kMemberRemove = 0x8149;      // 0x814A / 0x814B
constexpr int kMemberSaveCards = 0x815B;   // 0x815C / 0x815D (wParam written, lParam not written)
constexpr int kMemberQuery = 0x8199;       // 0x819A / 0x819B; data: a TMemberFilter*
// Agenda
constexpr int kCaldrLoad = 0x8172;         // 0x8173 / 0x8174
constexpr int kCaldrInsert = 0x8175;       // 0x8176 / 0x8177
constexpr int kCaldrUpdate = 0x8178;       // 0x8179 / 0x817A
constexpr int kCaldrRemove = 0x817B;       // 0x817C / 0x817D
// Delegate groups
constexpr int kGupLoad = 0x8181;           // 0x8182 / 0x8183
constexpr int kGupInsert = 0x8184;         // 0x8185 / 0x8186
constexpr int kGupUpdate = 0x8187;         // 0x8188 / 0x8189
constexpr int kGupRemove = 0x818A;         // 0x818B / 0x818C
constexpr int kGupLoadDetails = 0x8190;    // 0x8191 / 0x8192
constexpr int kGupSaveDetails = 0x8193;    // 0x8194 / 0x8195
constexpr int kGupRemoveDetails = 0x8196;  // 0x8197 / 0x8198

// Progress codes put on the queue by long drains (relayed to their dialogs).
constexpr int kMemberRemoveBegin = 0x82F4;   // data: number of delegates
constexpr int kMemberRemoveStep = 0x82F5;
constexpr int kMemberRemoveEnd = 0x82F6;
constexpr int kGupSaveDetailsBegin = 0x82E5; // data: member count of the group
constexpr int kGupSaveDetailsStep = 0x82E6;
constexpr int kGupSaveDetailsEnd = 0x82E7;
constexpr int kGupRemoveDetailsBegin = 0x82EC;
constexpr int kGupRemoveDetailsStep = 0x82ED;
constexpr int kGupRemoveDetailsEnd = 0x82EE;

// To the delegate window: an import replaced every delegate, so that no
// tick of the delegates before it stays on the ones that come instead.
constexpr int kMembersReplaced = 0x8310;

// Load steps of the project load: begin, done, failed.
constexpr int kStepConfInfoBegin = 0x8120, kStepConfInfoDone = 0x8121, kStepConfInfoFail = 0x8129;
constexpr int kStepMemberBegin = 0x813D, kStepMemberDone = 0x813E, kStepMemberFail = 0x813F;
constexpr int kStepGupBegin = 0x817E, kStepGupDone = 0x817F, kStepGupFail = 0x8180;
constexpr int kStepGupDetailsBegin = 0x818D, kStepGupDetailsDone = 0x818E, kStepGupDetailsFail = 0x818F;
constexpr int kStepCaldrBegin = 0x816F, kStepCaldrDone = 0x8170, kStepCaldrFail = 0x8171;

constexpr int Done(int request) { return request + 1; }
constexpr int Failed(int request) { return request + 2; }
}
