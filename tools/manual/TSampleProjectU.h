#pragma once
// The sample conference of the manual's pictures, in the manual's language:
// the conference information, an agenda, a few hundred delegates (some with
// photos) in delegations and groups, a hall of a few hundred seats with a
// chairmen's row, every delegate seated for the agenda, sign-in tasks,
// proposals and projection material; then a meeting run on it: a key
// sign-in and a vote pressed at the seats of a simulated central unit,
// ended and saved, as an operator runs them, and delegates speaking and
// waiting at the microphone desk.
//
// Fill writes through the program's own stores before the login (the login
// then loads the project as it loads any); RunMeeting works the windows of
// the running program. Each answers false with the reason when a step did
// not come about.
#include <string>

class TCuSim;

class TSampleProject {
public:
    explicit TSampleProject(bool english) : m_English(english) {}

    // The project's records, through the stores; delegate photos are
    // written into photoDir.
    bool Fill(const std::string& photoDir, std::string& why);
    // Proposals through the proposal editor, a key sign-in run and a vote,
    // the keys pressed at the units of sim. Call after the login.
    bool RunMeeting(TCuSim& sim, std::string& why);

    // The hall: chairmen's seats on the podium, delegate rows below.
    static constexpr int kChairmen = 8;
    static constexpr int kRows = 15;
    static constexpr int kPerRow = 16;
    static constexpr int kSeats = kChairmen + kRows * kPerRow;
    // Units that do not press at the sign-in (absent delegates) and the
    // keys of the vote.
    static constexpr int kAbsent = 14;
    static bool Absent(int unit) { return unit % 17 == 5 && unit > kChairmen; }
    // The delegates' microphone keys pressed, in order: seat 12 and the next
    // one speak, the others wait.
    static constexpr int kMicKeys[] = {12, 13, 40, 77};
    // The address of the door terminal the simulated terminal plays.
    static constexpr const char* kSimDoorAddress = "127.0.0.22";

    // The delegate at a seat (1-based), as the sample names them.
    std::string MemberName(int i) const;
    std::string Text(const char* chinese, const char* english) const { return m_English ? english : chinese; }

private:
    bool FillRecords(std::string& why);
    bool FillMembers(const std::string& photoDir, std::string& why);
    bool FillHall(std::string& why);
    bool FillTasks(std::string& why);
    bool AddProposals(std::string& why);
    bool RunSignIn(TCuSim& sim, std::string& why);
    bool RunRemoteSignIn(std::string& why);
    bool RunVote(TCuSim& sim, std::string& why);
    bool RunMicrophones(TCuSim& sim, std::string& why);
    // Sets the desk's mode and presses the delegates' microphone keys;
    // true when the window shows them.
    bool SpeakAtTheDesk(TCuSim& sim);
    static int VoteKey(int unit);

    bool m_English;
};
