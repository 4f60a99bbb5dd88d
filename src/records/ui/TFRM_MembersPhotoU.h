#pragma once
// The picture files of the delegate editor: reading a photo or background
// (BMP, JPEG or PNG, found by content, not by name) and storing a chosen
// photo in the photo folder.
//
// A photo is named in the delegate's data (D020) by its file name inside
// the photo folder. Only a plain name is ever used as a path there: no
// folder separator, no "..", no control character. Storing a photo never
// replaces a file already in the photo folder (it may be another
// delegate's photo): a name that is taken gets a number, unless the file
// there already holds the same picture.
#include <QImage>

#include <cstddef>
#include <string>

class TFRM_MembersPhoto {
public:
    // The longest photo name the delegate table holds (characters).
    static constexpr std::size_t kMaxNameChars = 20;

    // Reads a picture file: as BMP, else as JPEG, else as PNG. A null image
    // when the path is empty, the file is missing or none of them reads it.
    static QImage LoadPicture(const std::string& path);

    static bool IsPlainFileName(const std::string& name);
    // The photo file of a delegate's photo name: the photo folder + the
    // name, or "" when the name is empty or not plain.
    static std::string PhotoPathOf(const std::string& folder, const std::string& name);
    // The number of characters of a UTF-8 text.
    static std::size_t CharCount(const std::string& s);
    // The name cut (at a character boundary, keeping its extension) so that
    // it and the suffix before the extension hold at most maxChars
    // characters.
    static std::string FitName(const std::string& name, const std::string& suffix, std::size_t maxChars);

    // Copies the picture file source into the folder under a plain name of
    // at most maxChars characters based on wanted, never replacing another
    // file. Answers the name the picture now has in the folder, or "" when
    // it could not be stored (error tells why).
    static std::string StorePhoto(const std::string& source, const std::string& folder, const std::string& wanted,
                                  std::size_t maxChars = kMaxNameChars, std::string* error = nullptr);
};
