#pragma once
// The rows of one report, as the report window lists them and the exports
// write them: each row is the text of its first column followed by the
// texts of the further columns, in column order. Built whole by a worker
// and handed on as one value; nothing else holds on to it.
#include <string>
#include <vector>

namespace plxreports {
using TReportRow = std::vector<std::string>;
using TReportRows = std::vector<TReportRow>;
}
