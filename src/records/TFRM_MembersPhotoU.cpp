/*
 * Finds, decodes and stores delegate pictures. PhotoOrDefault asks DelegatePhoto first, which
 * tries the file in the photo folder and then the stored bytes, and falls back to the default
 * picture by sex. A null QImage means "not found" along this path and moves the search to its next
 * step. StorePhoto is the writing side: it copies a picture into the folder under a name that
 * PhotoPathOf will later accept.
 */
#include "TFRM_MembersPhotoU.h"

#include "TJpegU.h"
#include "TLanguageU.h"
#include "TMemberVectorOptU.h"
#include "TOPT_ExcelImportToDBU.h"
#include "VaruU.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {
bool ReadAll(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Sizes are compared first, so files of different length are never read. A failed file_size
// returns the largest possible value, which differs from a real size; if both calls fail the
// values match, and ec gives the answer.
bool SameContent(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec)
        return false;
    std::string x, y;
    return ReadAll(a, x) && ReadAll(b, y) && x == y;
}
}

QImage TFRM_MembersPhoto::LoadPicture(const std::string& path)
{
    if (path.empty())
        return QImage();
    std::error_code ec;
    // Keeps folders and other special files away from the reader, and the error code form reports
    // a bad path without throwing.
    if (!fs::is_regular_file(path, ec))
        return QImage();
    std::string bytes;
    if (!ReadAll(path, bytes) || bytes.empty())
        return QImage();
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    QImage img;
    if (img.loadFromData(data, int(bytes.size()), "BMP"))
        return img;
    // JPEG bytes go to the program's own decoder, while BMP and PNG are read by Qt with the format
    // named.
    img = plxjpeg::Decode(bytes);
    if (!img.isNull())
        return img;
    if (img.loadFromData(data, int(bytes.size()), "PNG"))
        return img;
    return QImage();
}

QImage TFRM_MembersPhoto::LoadPhotoFromStream(const std::string& bytes)
{
    if (bytes.empty())
        return QImage();
    QImage img;
    if (img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP"))
        return img;
    return plxjpeg::Decode(bytes);
}

QImage TFRM_MembersPhoto::DelegatePhoto(const TOneMember& m, const std::string& photoFolder, std::string* source)
{
    const std::string file = PhotoPathOf(photoFolder, m.D020);
    QImage img = LoadPicture(file);
    if (!img.isNull()) {
        if (source)
            *source = file;
        return img;
    }
    // A working copy, since the record is const: bytes fetched from the store are not kept in it,
    // and a later call for the same record fetches them again.
    std::string bytes = m.D017;
    if (bytes.empty() && g_MemberVectorOpt && !m.D001.empty())
        g_MemberVectorOpt->ReadPhotoBytes(m.D001, bytes);
    img = LoadPhotoFromStream(bytes);
    // Clears source when nothing could be read, so a caller's earlier value doesn't survive;
    // PhotoOrDefault then puts the default file's name there.
    if (source)
        *source = img.isNull() ? std::string() : std::string(kStoredPhoto);
    return img;
}

QImage TFRM_MembersPhoto::PhotoOrDefault(const TOneMember& m, const std::string& photoFolder,
                                         const std::string& appPath, std::string* source, TDefaultPictures* defaults)
{
    QImage img = DelegatePhoto(m, photoFolder, source);
    if (!img.isNull())
        return img;
    const std::string fallback = DefaultPhotoPath(appPath, m.D003);
    // A picture that fails to load is kept in the map as a null image too, so a missing default
    // file is tried once per map and not for every delegate.
    if (!defaults)
        img = LoadPicture(fallback);
    else if (auto it = defaults->find(fallback); it != defaults->end())
        img = it->second;
    else
        img = defaults->emplace(fallback, LoadPicture(fallback)).first->second;
    if (source)
        *source = img.isNull() ? std::string() : fallback;
    return img;
}

bool TFRM_MembersPhoto::IsMale(const std::string& sex)
{
    // An empty language text is replaced by the built-in one; otherwise a delegate with an empty
    // sex would compare equal to it and count as male.
    const std::string male = g_Language && !g_Language->Global_Text1.empty() ? g_Language->Global_Text1 : "男";
    return sex == male || sex == "男" || sex == "Male";
}

std::string TFRM_MembersPhoto::DefaultPhotoPath(const std::string& appPath, const std::string& sex)
{
    // The path is joined without a separator, so appPath must already end with one.
    return appPath + (IsMale(sex) ? "Images/Pic_Men.bmp" : "Images/Pic_Women.bmp");
}

bool TFRM_MembersPhoto::IsPlainFileName(const std::string& name)
{
    return TOPT_ExcelImportToDB::IsPlainFileName(name);
}

std::string TFRM_MembersPhoto::PhotoPathOf(const std::string& folder, const std::string& name)
{
    // The empty answer is a usable result: LoadPicture turns it into a null image, which leads
    // DelegatePhoto on to the stored bytes.
    if (folder.empty() || !IsPlainFileName(name))
        return std::string();
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

std::size_t TFRM_MembersPhoto::CharCount(const std::string& s)
{
    return TOPT_ExcelImportToDB::CharCount(s);
}

std::string TFRM_MembersPhoto::FitName(const std::string& name, const std::string& suffix, std::size_t maxChars)
{
    // One rule for the editor and the import.
    return TOPT_ExcelImportToDB::FitName(name, suffix, maxChars);
}

std::string TFRM_MembersPhoto::StorePhoto(const std::string& source, const std::string& folder,
                                          const std::string& wanted, std::size_t maxChars, std::string* error)
{
    // Returns the empty name, so a failing path can record its reason and leave in one statement.
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return std::string();
    };
    try {
        std::error_code ec;
        if (folder.empty())
            return fail("no photo folder");
        if (!fs::is_regular_file(source, ec))
            return fail("the picture file does not exist");
        std::string base = IsPlainFileName(wanted) ? wanted : std::string();
        if (base.empty()) {
            // Only the extension of an unusable name is kept.
            const std::string ext = fs::path(wanted).extension().string();
            // The extension is tested behind an "x" so that it is judged as part of a name. A
            // wanted "a/b.jpg" is not plain and becomes "photo.jpg".
            base = "photo" + (IsPlainFileName("x" + ext) ? ext : std::string());
        }
        // An error here is not tested; if the folder is still missing, copy_file fails below and
        // its message is reported.
        fs::create_directories(folder, ec);
        // The first try uses the name without a suffix, then come "_1" to "_9999": "a.jpg",
        // "a_1.jpg", "a_2.jpg". FitName shortens the name again for each suffix, so longer numbers
        // still fit maxChars.
        for (int n = 0; n < 10000; ++n) {
            const std::string name = FitName(base, n == 0 ? std::string() : "_" + std::to_string(n), maxChars);
            if (!IsPlainFileName(name))
                continue;
            const std::string target = PhotoPathOf(folder, name);
            // Storing a picture that is already in the folder returns its existing name and makes
            // no second copy.
            if (fs::exists(target, ec)) {
                // Already there: the same file, or the same picture.
                if (fs::equivalent(source, target, ec) || SameContent(source, target))
                    return name;
                continue;
            }
            // With copy_options::none an existing target is an error, so a file that appears after
            // the exists check is not overwritten.
            if (!fs::copy_file(source, target, fs::copy_options::none, ec))
                return fail(ec.message());
            return name;
        }
        return fail("no free photo name");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
