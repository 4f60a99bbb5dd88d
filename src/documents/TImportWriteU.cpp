/*
 * Takes the database lock, empties the table and writes the rows through the caller's callbacks in
 * one transaction, then resets the query and unlocks.
 */
#include "TImportWriteU.h"

#include "TDBConU.h"
#include "TReportTextU.h"
#include "TSqlQueryU.h"
#include "VaruU.h"

namespace plxreports {
namespace {
std::string WriteFailed(const TSqlQuery& q, const char* what)
{
    return DatabaseFailure(q, UiText("数据库写入失败", std::string("the database could not be written: ") + what));
}
}

int WriteImport(const TImportWrite& w, std::string& why)
{
    if (!g_DBCon || g_DBCon->Lock() != 0) {
        why = UiText("数据库不可用", "the database is not available");
        return -1;
    }
    why.clear();
    int result = -1;
    try {
        result = g_DBCon->InTransaction([&](TSqlQuery& q) {
            // Declared outside the inner try so that the handler can name the row that was being
            // written.
            std::size_t i = 0;
            try {
                q.Close();
                q.ClearSQL();
                q.SetSQL("delete from " + w.Table);
                q.ExecSQL();
                if (w.Begun)
                    w.Begun();
                for (; i < w.Rows; ++i) {
                    q.Close();
                    q.ClearSQL();
                    w.Write(q, i);
                    if (w.RowWritten)
                        w.RowWritten();
                }
                return true;
            } catch (const std::exception& e) {
                const std::string reason = WriteFailed(q, e.what());
                why = i < w.Rows ? w.RowName(i) + UiText(" 时出错：", " failed: ") + reason : reason;
                // False is how the lambda reports a failure to InTransaction; the exception goes
                // no further.
                return false;
            }
        });
    } catch (const std::exception& e) {
        // Reached when a std::exception comes from outside the inner try, such as from
        // InTransaction's own work.
        why = WriteFailed(g_DBCon->Query(), e.what());
        result = -1;
    }
    g_DBCon->ResetQuery();
    g_DBCon->Unlock();
    // InTransaction can end without 1 and without throwing; this gives the caller a reason then
    // too.
    if (result != 1 && why.empty())
        why = UiText("数据库写入失败", "the database could not be written");
    return result == 1 ? 1 : -1;
}
}
