#pragma once
// The conference notice: a Word document (.docx) holding one table of 20
// rows and 6 columns with the conference information under fixed labels,
// written to a private folder under the temporary directory and opened with
// the desktop's word processor for the operator to edit, print or save.
#include <string>

class TWordCon {
public:
    TWordCon() = default;

    // Builds the notice and opens it. 1 done; 0 written, but no program
    // opened it (the operator has been told where it is); -1 the document
    // could not be written (the failure message Msg99 has been shown). Every
    // notice of a run goes to the same private temporary folder. Runs on the
    // UI thread.
    int PrintNotice(std::string title, std::string place, std::string attendees, std::string startDate,
                    std::string endDate, std::string description);

    // Writes the notice to path; 1 done, -1 failure (LastError tells why).
    int WriteNotice(const std::string& path, const std::string& title, const std::string& place,
                    const std::string& attendees, const std::string& startDate, const std::string& endDate,
                    const std::string& description, const std::string& today);

    // The body of the notice: the table as WordprocessingML.
    static std::string NoticeTableXml(const std::string& title, const std::string& place,
                                      const std::string& attendees, const std::string& startDate,
                                      const std::string& endDate, const std::string& description,
                                      const std::string& today);

    // Today's date in the short date format of the system's locale.
    static std::string TodayShortDate();

    // The path of the last notice written by PrintNotice.
    const std::string& LastPath() const { return m_LastPath; }
    const std::string& LastError() const { return m_LastError; }

private:
    std::string m_Folder;
    std::string m_LastPath;
    std::string m_LastError;
};
