#pragma once
// What the benchmarks on a real project file share: a project folder with a
// fresh project file made by the database layer, the program's database
// layer and request queue pointing at it while the object lives, and the
// folder removed afterwards.
#include "TDBConU.h"
#include "TMsgConU.h"

#include <memory>
#include <string>

namespace plxbench {
class TProject {
public:
    TProject();
    ~TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    std::string Dir, File;
    std::unique_ptr<TDBCon> DB;
    TMsgCon Queue;
};
}
