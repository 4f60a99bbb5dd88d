#pragma once
// The delegate import: replaces the delegate table D04 with the rows of the
// sheet "sheet1" of a workbook laid out like the delegate export, and copies
// each delegate's photo from a chosen folder into the program's photo folder.
//
// Two phases. Read, under the importer's own lock: the workbook (.xlsx or
// legacy .xls, told apart by content) is read, every column found by its
// header text, every row made a delegate, photos copied in. Write, under the
// database lock: the table is emptied and the delegates inserted in ONE
// transaction, so a failure anywhere leaves the previous delegates in place.
// The two locks are never held together.
//
// Each photo is written into the photo folder by plxfile::CopyFileOverwrite
// (the program's one way of writing over a file): a photo that cannot be
// written leaves the one of that name as it was; the log names it with the
// reason, and the end (kImportDone) carries how many there were.
#include "TOSMutexU.h"
#include "TOneMemberU.h"

#include <string>
#include <string_view>
#include <vector>

struct TXlsSheet;

// The start payload of the import (code 33431).
struct tagImportCell {
    std::string ExcelFile;
    std::string PhotoFolder;
    int NamingMode = 2;   // 0 <number>.bmp, 1 <name>.bmp, 2 <number>(<name>).bmp
};

class TOPT_ExcelImportToDB {
public:
    TOPT_ExcelImportToDB() = default;

    // The most delegate rows one import takes: with the column widths of the
    // delegate table it bounds the memory of the delegates held between the
    // two phases.
    static constexpr size_t kMaxDelegates = 20000;

    int Lock();     // 0 when obtained
    int Unlock();   // 1 when released

    // The workbook the next read opens; 1, or -1 on an error.
    int SetWorkbook(const std::string& file);
    int ResetQuery();

    // 1 the table was rewritten; 0 the trimmed file name is empty (nothing
    // done or queued); -1 failure (kImportFailed was queued with the reason
    // and D04 is as it was).
    int ImportMembers(const std::string& file, const std::string& folder, int mode);

    // The check made before the import is asked for: the workbook's sheet1
    // read and checked as the import checks it (the same reason when it is
    // refused, nothing copied or written), the delegates the project holds
    // and the delegate rows it would bring. ckUncounted: the sheet passes but
    // the project's delegates cannot be counted (no database); the import
    // then says why itself.
    enum TCheck { ckReady, ckRefused, ckUncounted };
    static TCheck CheckImport(const std::string& file, int mode, std::size_t& held, std::size_t& brought,
                              std::string& error);
    // The text of a failed import, around its reason.
    static std::string FailureText(const std::string& why);

    // The delegates of a workbook's sheet1 as the import writes them (card
    // numbers in upper case, the photo named by the mode), when the sheet
    // passes every check: each column found by its header, the row limit,
    // the column widths, the delegate rule (TMemberRule) on every row, no
    // number or card number on two rows, plain photo names. False with the
    // reason, naming the rows and the column, otherwise.
    static bool ReadDelegates(const std::string& file, int mode, TMemberVector& out, std::string& error);

    // The reason of the last failure.
    std::string LastError() const;

    // Reads the sheet of that name (compared without case) of a workbook.
    // False with a reason the operator can act on.
    static bool ReadWorkbookSheet(const std::string& path, const std::string& sheetName, TXlsSheet& out,
                                  std::string& error);
    // The photo file name of a delegate by naming mode.
    static std::string PhotoFileName(const std::string& number, const std::string& name, int mode);
    // The photo of that name in a folder, in the formats the delegate
    // window takes, looked for in this order; a name's own extension is
    // replaced. The file name found, or "" when there is none.
    static constexpr const char* kPhotoExtensions[] = {".bmp", ".jpg", ".jpeg", ".png",
                                                      ".BMP", ".JPG", ".JPEG", ".PNG"};
    static std::string FindPhoto(const std::string& folder, const std::string& name);
    // A photo name must be a plain file name: no folder separator, no "..",
    // no control character.
    static bool IsPlainFileName(const std::string& name);
    // The number of characters of a UTF-8 text.
    static std::size_t CharCount(std::string_view s);
    // A file name cut to maxChars characters with a suffix before its
    // extension (the delegate table's photo column holds 20): the stem is
    // cut at a character boundary, the extension kept while there is room.
    static std::string FitName(const std::string& name, const std::string& suffix, std::size_t maxChars);
    // The photo names as stored for the delegates: each photo name that is
    // longer than the photo column is cut to it, with "_1", "_2" … where the
    // cut name would equal another photo name of the same import. Names that
    // fit are kept as they are.
    static std::vector<std::string> StoredPhotoNames(const std::vector<std::string>& names, std::size_t maxChars);
    static constexpr std::size_t kPhotoNameChars = 20;

private:
    int Fail(const std::string& why);

    TOSMutex m_Lock;
    std::string m_Workbook;
    mutable std::mutex m_ErrorMutex;
    std::string m_LastError;
};
