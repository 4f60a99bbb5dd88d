#pragma once
// The store loads that the project-load step table calls directly (start-up
// after the login and opening a project). Each answers the load's result:
// 1 loaded, -1 failed (the attempt stops there); -1 too when the store does
// not exist. The step table posts the codes; the numbers are given here for
// reference, with the windows that also receive the done code.
namespace plxrecload {
// Conference information, right after the user accounts.
// 0x8120 / 0x8121 / 0x8129; done also to ConferenceInfo, Members, SaveCard, ShowSeat, ShowSeatMic.
int LoadConferenceInfo();
// Delegates. 0x813D / 0x813E / 0x813F; done also to Members, MemberGup, SeatByMem, SignByMemSet.
int LoadMembers();
// Delegate groups. 0x817E / 0x817F / 0x8180; done also to MemberGup.
int LoadMemberGups();
// The members of every group, right after the groups.
// 0x818D / 0x818E / 0x818F; done also to MemberGup.
int LoadMemberGupDetails();
// Agenda, after the proposals and before the door terminals.
// 0x816F / 0x8170 / 0x8171; done also to Calendar, SignSet, SeatByMem, SignByMemSet, Proposal, MicControl.
int LoadConfCaldr();
}
