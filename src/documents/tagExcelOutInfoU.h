#pragma once
// Start payloads of the detail exports: the target file and the id of the
// sign-in task or proposal. Allocated by the progress window, freed by the
// worker that ran the export.
#include <string>

struct tagSignExcelOutInfo {
    std::string FileName;
    std::string TaskID;
};

struct tagVoteExcelOutInfo {
    std::string FileName;
    std::string ProposalID;
};
