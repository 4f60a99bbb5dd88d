/*
 * Sets up a project in a temporary folder and aims the two globals at this object's own database
 * layer and queue, clearing them before either is destroyed.
 */
#include "BenchProjectU.h"

#include "TFileOpsU.h"
#include "VaruU.h"

#include <cstdlib>
#include <filesystem>

plxbench::TProject::TProject()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "plenvox-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl must be writable.
    char* d = mkdtemp(tmpl.data());
    Dir = std::string(d ? d : "/tmp") + "/";
    File = Dir + "meeting.plx";
    DB = std::make_unique<TDBCon>(Dir, [this] { return File; });
    DB->EnsureDatabase();
    plxfile::CopyFileOverwrite(DB->TemplatePath(), File);
    g_DBCon = DB.get();
    g_MsgCon = &Queue;
}

plxbench::TProject::~TProject()
{
    g_DBCon = nullptr;
    g_MsgCon = nullptr;
    DB.reset();
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
}
