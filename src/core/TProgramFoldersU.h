#pragma once
// Where the program reads the files it ships with and where it keeps the
// files it writes. The one place that decides it: every path of a written
// file (config.ini, the template database DB_MYSYS.mdb, Photo/, the folder
// a save dialog proposes) comes from here, every shipped file (language
// files, Images/, Skin/, Inst/, the delegate workbooks, the .xls helper) is
// read from ProgramDir().
//
// Two ways to run:
// - beside the program: a program folder that may be written and carries no
//   installation mark (the build's build/program/, or a copy of it anywhere)
//   keeps everything beside the executable, as it always did;
// - installed: a program folder that carries the installation mark (the
//   package puts it there) or cannot be written keeps the written files in
//   the user's own folder, $XDG_DATA_HOME/plenvox (~/.local/share/plenvox
//   when that is unset), made on the first start. Nothing is ever written
//   into such a program folder, also not when root runs the program.
//
// A value: copied freely, decided once at start.
#include <string>

class TProgramFolders {
public:
    // The file that marks an installed program folder.
    static constexpr const char* kInstalledMark = "plenvox-installed";

    // Everything in one folder: the program folder (a trailing '/' is added).
    explicit TProgramFolders(const std::string& programDir);
    // Shipped files in programDir, written files in dataDir.
    TProgramFolders(const std::string& programDir, const std::string& dataDir);

    // The folders of the program started from programDir: beside it when
    // the folder may be written and is not marked installed, the user's own
    // folder otherwise.
    static TProgramFolders ForProgram(const std::string& programDir);
    // $XDG_DATA_HOME/plenvox/ (an absolute XDG_DATA_HOME only, as the XDG
    // rules say), else <home>/.local/share/plenvox/ with home from $HOME or
    // the account's own entry; empty when no home folder is known.
    static std::string UserDataDir();
    // Whether programDir is an installed program folder: marked, or not
    // writable by this process.
    static bool IsInstalled(const std::string& programDir);

    // Both end in '/'; DataDir() is empty when the user's folder is needed
    // but no home folder is known (Prepare says so).
    const std::string& ProgramDir() const { return m_ProgramDir; }
    const std::string& DataDir() const { return m_DataDir; }
    // True when the written files live in the user's folder.
    bool InUserFolder() const { return m_InUserFolder; }

    std::string ConfigFile() const { return m_DataDir + "config.ini"; }
    std::string TemplateDatabase() const { return m_DataDir + "DB_MYSYS.mdb"; }
    std::string PhotoDir() const { return m_DataDir + "Photo/"; }
    // The folder a save dialog opens in when the window proposes none (saved
    // logs, exports): the user's folder; beside the program, empty (the
    // dialog's own choice, the current folder, as always).
    std::string SaveDir() const { return m_InUserFolder ? m_DataDir : std::string(); }

    // On an installed program's start: makes the user's folder and its
    // Photo/ when they are missing. Beside the program nothing is made.
    // False with the reason in why (and in Problem()) when they cannot be
    // had; the program then says so and does not go on.
    bool Prepare(std::string* why = nullptr);
    const std::string& Problem() const { return m_Problem; }

private:
    std::string m_ProgramDir;
    std::string m_DataDir;
    bool m_InUserFolder = false;
    std::string m_Problem;
};
