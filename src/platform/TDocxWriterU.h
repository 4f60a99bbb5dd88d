#pragma once
// A minimal WordprocessingML document (.docx) written with libzip: the
// package parts Word needs and one document part whose body the caller
// gives as XML (paragraphs, tables). The page is A4 portrait.
#include <string>

class TDocxWriter {
public:
    // The XML inside <w:body>, without the section properties; the "w"
    // prefix is bound to the WordprocessingML namespace.
    void SetBody(std::string xml) { m_Body = std::move(xml); }
    // Page margins in twentieths of a point (default 2 cm).
    void SetMargins(int twips) { m_Margin = twips; }

    // Writes the package; false (and Error()) when the file cannot be made.
    bool Save(const std::string& path);
    const std::string& Error() const { return m_Error; }

    // The complete document part as it will be written.
    std::string DocumentXml() const;

    // Text made safe for XML character data: markup characters escaped,
    // characters XML cannot carry (other control characters, invalid UTF-8)
    // dropped.
    static std::string Escape(const std::string& text);

private:
    std::string m_Body;
    int m_Margin = 1134;
    std::string m_Error;
};
