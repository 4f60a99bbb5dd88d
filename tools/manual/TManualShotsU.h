#pragma once
// Takes the pictures of the user manual: starts the program in a folder of
// its own under the offscreen platform, in one interface language, lets a
// sample project be filled and a meeting be run (TSampleProject), then shows
// each window of the picture table and saves what it shows as
// <out>/<name>.png. Every wait has a deadline; a picture that cannot be taken
// fails the run with the reason, so that a changed window never leaves an
// old picture in the manual.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QImage;
class TCuSim;
class TDoorSim;
class TRfSim;
class TSampleProject;
class QWidget;

class TManualShots {
public:
    // program: the built program folder (language files, Images, Skin, the
    // delegate templates); out: where the pictures go; language: "Chinese"
    // or "English".
    TManualShots(std::string program, std::string out, std::string language);
    ~TManualShots();
    TManualShots(const TManualShots&) = delete;
    TManualShots& operator=(const TManualShots&) = delete;

    // 0 when every picture was taken; else 1 with the reasons on stderr.
    int Run();

    // The names of the pictures the table takes, in its order.
    static std::vector<std::string> PictureNames();

    // A window as the manual shows it: what the window draws, under a title
    // bar with its caption and inside a thin frame (the offscreen platform
    // draws no window frame of its own).
    static QImage Framed(QWidget* w);

private:
    bool Prepare();
    bool Login();
    bool TakeAll();
    bool SignAtTheDoor();
    void Finish();
    bool Save(QWidget* w, const std::string& name);

    std::string m_Program;
    std::string m_Out;
    std::string m_Language;
    std::string m_Dir;
    std::vector<std::string> m_Errors;
    std::unique_ptr<TCuSim> m_Sim;
    std::unique_ptr<TRfSim> m_RfSim;
    std::unique_ptr<TDoorSim> m_DoorSim;
    std::unique_ptr<TSampleProject> m_Sample;
};
