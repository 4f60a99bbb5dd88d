#pragma once
// The picture files of the delegate editor: reading a photo or background
// (BMP, JPEG or PNG, found by content, not by name), storing a chosen photo
// in the photo folder, and the one rule by which every window and the door
// sign-in display show a delegate's photo. Pictures only (QImage), no
// widgets: the windows and the door display below them share it.
//
// The rule may read the stored photo bytes, which takes the database lock:
// call it with no other lock held.
//
// A delegate's photo is the file named by D020 in the photo folder when it
// exists and reads as a picture; else the picture bytes of D017 (read as a
// BMP, then as a JPEG); else the default picture by sex (Images/Pic_Men.bmp
// for the male text, Images/Pic_Women.bmp for any other).
//
// A photo is named in the delegate's data (D020) by its file name inside
// the photo folder. Only a plain name is ever used as a path there: no
// folder separator, no "..", no control character. Storing a photo never
// replaces a file already in the photo folder (it may be another
// delegate's photo): a name that is taken gets a number, unless the file
// there already holds the same picture.
#include <QImage>

#include "TOneMemberU.h"

#include <cstddef>
#include <map>
#include <string>

class TFRM_MembersPhoto {
public:
    // The longest photo name the delegate table holds (characters).
    static constexpr std::size_t kMaxNameChars = 20;

    // Reads a picture file: as BMP, else as JPEG, else as PNG. A null image
    // when the path is empty, the file is missing or none of them reads it.
    static QImage LoadPicture(const std::string& path);

    // Picture bytes (a photo stream): as BMP, else as JPEG; a null image
    // when the bytes are empty or neither reads them.
    static QImage LoadPhotoFromStream(const std::string& bytes);
    // The delegate's own photo by the rule above: the D020 file, else the
    // D017 bytes (the record's own, or the stored ones read from the
    // delegate store by number when the record carries none). A null image
    // when the delegate has no photo that reads. source: as PhotoOrDefault.
    static QImage DelegatePhoto(const TOneMember& m, const std::string& photoFolder, std::string* source = nullptr);
    // What a window shows as the delegate's photo: DelegatePhoto, else the
    // default picture of the delegate's sex (DefaultPhotoPath). source (when
    // given) names what was shown: the photo file, kStoredPhoto for the
    // stored bytes, or the default picture's file. defaults (when given)
    // keeps the default pictures read, by file, for a caller that shows
    // many delegates (one copy of each in memory).
    static constexpr const char* kStoredPhoto = "D017";
    using TDefaultPictures = std::map<std::string, QImage>;
    static QImage PhotoOrDefault(const TOneMember& m, const std::string& photoFolder, const std::string& appPath,
                                 std::string* source = nullptr, TDefaultPictures* defaults = nullptr);
    // The male sex: the language text Global_Text1, or the male text of
    // either shipped language.
    static bool IsMale(const std::string& sex);
    // The default picture of a sex, in the program folder.
    static std::string DefaultPhotoPath(const std::string& appPath, const std::string& sex);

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
