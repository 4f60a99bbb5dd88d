#pragma once
// The program's main window: the main menu through which every other window
// and the project-file commands are reached, twelve picture buttons for the
// most used entries, and a strip with the maker's web address and notice.
// Once it is up, it opens the links to the hardware; it owns the program's hot
// keys (active only after a successful login, never taking the key from the
// control that has the focus); closing it settles the windows' unsaved work,
// winds down a running key sign-in or vote and asks for confirmation.
#include "TPlxFormU.h"

#include <string>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class TImageBtn;
class TPictureBox;

class TFRM_MainForm : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_MainForm(QWidget* parent = nullptr);
    ~TFRM_MainForm() override;

    static constexpr int kMenuBarH = 22;
    static constexpr int kDesignW = 628;
    static constexpr int kDesignH = 412;
    static constexpr const char* kVersion = " V4.2.0";

    int BuildControls();
    int SetCaptions();
    int LoadPictures();

    // The commands: 1 done, 0 cancelled or refused, -1 on a failure.
    int NewProject();
    int OpenProject();
    int RestoreProject();
    int SaveProjectAs();
    int BackupProject();
    // Opens the user manual with the desktop's program for PDF files; where
    // there is none, a box names the file instead (0).
    static int OpenManual();
    // The user manual in the interface language, inside the program folder:
    // "Inst/Plenvox user manual.pdf" (Chinese) or
    // "Inst/Plenvox user manual (English).pdf". The build writes both.
    static std::string ManualFile();
    static std::string ManualPath();   // g_AppPath + ManualFile()
    // Points the database at another project file: 1 switched, 0 when the
    // file does not exist, -1 on a failure.
    int SwitchProject(const std::string& name);
    // The closing questions (unsaved work first); true when the program may
    // end.
    bool FormClose();
    // Opens the links to the hardware, once, after the window is up: a port
    // that cannot be opened is then told in a box over the main window, not
    // in one that stands alone before it. The first show queues it; the
    // program's entry calls it as soon as show() has returned.
    void OpenLinksOnce();
    // The questions that closing and leaving a project share: a running key
    // sign-in task or vote is ended when the operator agrees (as its End
    // does) and unsaved sign-in and vote details are saved when the
    // operator wants. False when something still runs, or details the
    // operator chose to save are still unsaved (the save failed).
    bool WindDown();
    // Before the program ends or the project is left: every window's work
    // that is not saved is settled (g_CoreUiLinks.SettleUnsavedWork). False
    // when the operator went back (or a save asked for failed): nothing is
    // asked further and the program and project stay open.
    bool SettleUnsavedWork();
    // Before another project is created, opened or restored:
    // SettleUnsavedWork and WindDown, then
    // every store drops what belongs to the project being left, so that
    // none of it reaches the next one. False (stay in this project) when
    // either is.
    bool LeaveProject();
    // Hides every other window and ends the event loop.
    void EndProgram();
    // Acts on one hot key (a Qt key code) as the program's key hook does.
    // Esc is none of them: each window answers it itself (TPlxForm).
    void HotKey(int key);
    // The folder of the window's pictures.
    std::string PicturePath() const;

    // The menu, by the names of its items.
    QMenuBar* m_SknMainMenuBar = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N15 = nullptr, *N18 = nullptr, *N20 = nullptr;
    QAction *N21 = nullptr, *N36 = nullptr, *N38 = nullptr, *N37 = nullptr, *N39 = nullptr, *N40 = nullptr;
    QAction *N4 = nullptr, *N28 = nullptr, *N29 = nullptr, *N42 = nullptr, *N43 = nullptr, *N44 = nullptr;
    QAction *N45 = nullptr, *N46 = nullptr, *N47 = nullptr, *N7 = nullptr;
    QAction *N22 = nullptr, *N9 = nullptr, *N10 = nullptr, *N11 = nullptr;
    QAction *N23 = nullptr, *N30 = nullptr, *N31 = nullptr, *N32 = nullptr;
    QAction *N24 = nullptr, *N26 = nullptr, *N33 = nullptr, *N6 = nullptr;
    QAction *N25 = nullptr, *N19 = nullptr, *LED2 = nullptr;
    QAction *N17 = nullptr, *N5 = nullptr, *N12 = nullptr;
    QAction *N13 = nullptr, *N14 = nullptr;
    QMenu* m_MnuHelp = nullptr;

    TPictureBox* Imagebackgroud = nullptr;
    // Row by row, left to right.
    TImageBtn* m_Btns[12] = {};
    QFrame* m_PnlBottom = nullptr;
    QLabel* m_LabWeb = nullptr;
    QLabel* m_LabNotice = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow();
    void DockMiniCtrl();
    int OpenOrRestore(bool restore);
    // False, after telling the operator, when an existing file is no project
    // file or cannot be opened as one (in use, read-only); nothing else
    // happens then.
    bool OpensAsProject(const std::string& name);
    // The error box for a file chosen to open: no project file, why / a
    // project that cannot be opened, why.
    void NotAProject(const std::string& name, const QString& why);
    void CannotOpen(const std::string& name, const QString& why);
    int SaveAsOrBackup(bool backup);
    // Shows the project-loading window for the project just switched to;
    // when that load fails, switches back to the previous project and loads
    // it again, so that every store holds one project.
    bool LoadSwitchedProject(const std::string& previous);
    bool CopyUnderLock(const std::string& from, const std::string& to);
    void ReportCopyFailed(const std::string& name);
    bool Ask(const std::string& text);
    void LayoutStrip();

    bool m_Shown = false;
    bool m_LinksOpened = false;
    bool m_CloseConfirmed = false;
    std::string m_SaveDlgFileName;
};
