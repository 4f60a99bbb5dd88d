// The database and photo download of the door server (see TDoorTcpSvrConOptU.h).
#include "TDoorTcpSvrConOptU.h"

#include "TDBConU.h"
#include "TDoorCodeUnitU.h"
#include "TGbkTextU.h"
#include "TDoorServerCodesU.h"
#include "TDoorTcpSvrConU.h"
#include "VaruU.h"

#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
using TCells = std::vector<std::unique_ptr<tagDoorSendCell>>;

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The project database as a door may have it: a consistent copy taken with
// the backup interface while the database lock is held (no statement of the
// program runs meanwhile), from which the operator accounts are removed and
// whose free pages are wiped. false with the reason when it cannot be had.
bool SnapshotDatabase(const std::string& path, std::vector<unsigned char>& out, std::string& why)
{
    out.clear();
    if (path.empty() || !fs::is_regular_file(path)) {
        why = "no project file";
        return false;
    }
    sqlite3* copy = nullptr;
    if (sqlite3_open(":memory:", &copy) != SQLITE_OK) {
        sqlite3_close(copy);
        why = "no memory for the copy";
        return false;
    }
    bool copied = false;
    if (g_DBCon && g_DBCon->Lock() == 0) {
        g_DBCon->ResetQuery();
        sqlite3* src = nullptr;
        if (sqlite3_open_v2(path.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            if (sqlite3_backup* b = sqlite3_backup_init(copy, "main", src, "main")) {
                copied = sqlite3_backup_step(b, -1) == SQLITE_DONE;
                copied = sqlite3_backup_finish(b) == SQLITE_OK && copied;
            }
        }
        if (!copied)
            why = src ? sqlite3_errmsg(src) : "cannot open the project file";
        sqlite3_close(src);
        g_DBCon->Unlock();
    } else {
        why = "the database lock was not obtained";
    }
    bool ok = copied && Exec(copy, "PRAGMA secure_delete = ON") && Exec(copy, "delete from A01") &&
              Exec(copy, "VACUUM");
    if (copied && !ok)
        why = sqlite3_errmsg(copy);
    if (ok) {
        sqlite3_int64 size = 0;
        unsigned char* bytes = sqlite3_serialize(copy, "main", &size, 0);
        if (bytes && size > 0) {
            out.assign(bytes, bytes + size);
            // A file image says "rollback journal", whatever the copy in memory used.
            if (out.size() > 19)
                out[18] = out[19] = 1;
        } else {
            ok = false;
            why = "the copy could not be serialised";
        }
        sqlite3_free(bytes);
    }
    sqlite3_close(copy);
    return ok;
}

// A plain file name of the photo folder: no folder part, not "." or "..".
bool PlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool ReadWhole(const fs::path& file, std::vector<unsigned char>& out)
{
    out.clear();
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec)) || ec)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0);
    out.resize(size_t(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size))
        return false;
    return true;
}
}

std::string TDoorTcpSvrConOpt::PhotoFolder() const
{
    return m_PhotoFolder ? m_PhotoFolder() : g_PhotoPath;
}

bool TDoorTcpSvrConOpt::Packets(const std::vector<unsigned char>& file, bool photo, TCells& out) const
{
    const size_t pieces = (file.size() + TDoorCodeUnit::kPieceLen - 1) / TDoorCodeUnit::kPieceLen;
    if (pieces > size_t(kMaxPieces))
        return false;
    const int len = photo ? TDoorCodeUnit::kPackPicLen : TDoorCodeUnit::kPackDbLen;
    for (size_t i = 0; i < pieces; ++i) {
        const size_t offset = i * TDoorCodeUnit::kPieceLen;
        const int n = int(std::min<size_t>(TDoorCodeUnit::kPieceLen, file.size() - offset));
        auto cell = std::make_unique<tagDoorSendCell>();
        cell->Bytes.assign(size_t(len), 0);   // a packet always travels at its full length
        int count = 0;
        const int r = photo ? m_Codec.EncodeAckPackPic(file.data() + offset, int(i), n, cell->Bytes.data(), count)
                            : m_Codec.EncodeAckPackDb(file.data() + offset, int(i), n, cell->Bytes.data(), count);
        if (r != 1)
            return false;
        out.push_back(std::move(cell));
    }
    return true;
}

bool TDoorTcpSvrConOpt::AppendDownloads(const std::string& address, TCells cells, bool replace)
{
    TOSMutexLock hold(m_SendMutex);
    if (!hold.Held())
        return false;
    TOneDoorSendBuf* b = FindSendBuf(address);
    if (!b)
        return false;
    if (replace) {
        b->Downloads.clear();
        b->Photos.clear();
    }
    for (auto& c : cells)
        b->Downloads.push_back(std::move(c));
    return true;
}

int TDoorTcpSvrConOpt::QueueDatabase(const std::string& address)
{
    try {
        {
            TOSMutexLock hold(m_SendMutex);
            if (!hold.Held() || !FindSendBuf(address))
                return 0;
        }
        const std::string path = m_ProjectPath ? m_ProjectPath() : (g_DBCon ? g_DBCon->ProjectPath() : std::string());
        const std::string name = FileNameOf(path);
        std::vector<unsigned char> file;
        std::string why;
        if (!SnapshotDatabase(path, file, why) || file.empty()) {
            std::fprintf(stderr, "door server: the database for %s cannot be read: %s\n", address.c_str(),
                         why.c_str());
            return -1;
        }
        TCells cells;
        auto header = MakeCell(
            [&](unsigned char* out, int& count) { return m_Codec.EncodeFinDownloadDb(name, int(file.size()), out, count); },
            0, 0);
        cells.push_back(std::move(header));
        if (!Packets(file, false, cells)) {
            std::fprintf(stderr, "door server: the database (%zu bytes) is too large for a door terminal (at most %d pieces)\n",
                         file.size(), kMaxPieces);
            return -1;
        }
        cells.push_back(MakeCell(
            [&](unsigned char* out, int& count) { return m_Codec.EncodeAckDownloadFinDb(name, int(file.size()), out, count); },
            0, 0));
        for (const auto& c : cells)
            if (!c)
                return -1;
        return AppendDownloads(address, std::move(cells), true) ? 1 : 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int TDoorTcpSvrConOpt::QueuePhotoCount(const std::string& address)
{
    try {
        std::vector<std::string> names;
        {
            TOSMutexLock hold(m_PhotoMutex);
            std::error_code ec;
            for (fs::directory_iterator it(PhotoFolder(), ec), end; !ec && it != end; it.increment(ec)) {
                const std::string n = it->path().filename().string();
                if (!PlainName(n) || !it->is_regular_file(ec) || it->is_symlink(ec))
                    continue;
                // A name cut to the token's field, or with a character the
                // terminals' GBK lacks (sent as '?'), would be another file at
                // the door, and no delegate's photo name: such a photo is not sent.
                if (!TDoorCodeUnit::FitsText(n)) {
                    if (!plxgbk::Holds(n))
                        std::fprintf(stderr,
                                     "door server: photo %s not sent: its name has a character a door terminal "
                                     "cannot take\n",
                                     n.c_str());
                    else
                        std::fprintf(stderr,
                                     "door server: photo %s not sent: its name is longer than a door terminal "
                                     "takes (%d bytes)\n",
                                     n.c_str(), TDoorCodeUnit::kTextLen);
                    continue;
                }
                names.push_back(n);
            }
        }
        if (names.empty())
            return 0;
        TCells cells;
        cells.push_back(MakeCell(
            [&](unsigned char* out, int& count) { return m_Codec.EncodeAckPhotoNum(int(names.size()), out, count); },
            0, 0));
        TOSMutexLock hold(m_SendMutex);
        if (!hold.Held())
            return 0;
        TOneDoorSendBuf* b = FindSendBuf(address);
        if (!b)
            return 0;
        b->Photos.assign(names.begin(), names.end());
        b->Downloads.push_back(std::move(cells.front()));
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TDoorTcpSvrConOpt::QueueNextPhoto(const std::string& address)
{
    try {
        for (;;) {
            std::string name;
            {
                TOSMutexLock hold(m_SendMutex);
                if (!hold.Held())
                    return 0;
                TOneDoorSendBuf* b = FindSendBuf(address);
                if (!b)
                    return 0;
                if (b->Photos.empty())
                    break;
                name = b->Photos.front();
                b->Photos.pop_front();
            }
            std::vector<unsigned char> file;
            bool read = false;
            if (PlainName(name)) {
                TOSMutexLock hold(m_PhotoMutex);
                read = ReadWhole(fs::path(PhotoFolder()) / name, file);
            }
            if (!read) {
                std::fprintf(stderr, "door server: photo %s cannot be read, passed over\n", name.c_str());
                continue;
            }
            TCells cells;
            cells.push_back(MakeCell(
                [&](unsigned char* out, int& count) {
                    return m_Codec.EncodeFinDownloadPic(name, int(file.size()), out, count);
                },
                0, 0));
            if (!Packets(file, true, cells)) {
                std::fprintf(stderr, "door server: photo %s (%zu bytes) is too large for a door terminal, passed over\n",
                             name.c_str(), file.size());
                continue;
            }
            cells.push_back(
                MakeCell([&](unsigned char* out, int& count) { return m_Codec.EncodeAckDownloadFinPic(out, count); }, 0, 0));
            return AppendDownloads(address, std::move(cells), false) ? 1 : 0;
        }
        QueueAllPhotosDone(address);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int TDoorTcpSvrConOpt::QueueAllPhotosDone(const std::string& address)
{
    TCells cells;
    cells.push_back(MakeCell([&](unsigned char* out, int& count) { return m_Codec.EncodeAckAllPhotoFin(out, count); }, 0, 0));
    return AppendDownloads(address, std::move(cells), false) ? 1 : 0;
}

int TDoorTcpSvrConOpt::SendNextDownload(const std::string& address)
{
    try {
        TOSMutexLock hold(m_SendMutex);
        if (!hold.Held())
            return 1;
        for (auto& b : m_SendBufs) {
            if (b->Door.H003 != address || b->Downloads.empty())
                continue;
            const tagDoorSendCell& head = *b->Downloads.front();
            if (m_Server)
                m_Server->SendToDoor(address, head.Bytes.data(), int(head.Bytes.size()));
            b->Downloads.pop_front();
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

int TDoorTcpSvrConOpt::OnDownloadCode(int code, const std::string& address)
{
    try {
        std::lock_guard<std::mutex> one(m_DownloadMutex);
        switch (code) {
        case plxdoorsvr::kDownloadAsk:
            QueueDatabase(address);
            break;
        case plxdoorsvr::kDownloadDbDone:
            QueuePhotoCount(address);
            break;
        case plxdoorsvr::kDownloadPhotoNum:
        case plxdoorsvr::kDownloadPicDone:
            QueueNextPhoto(address);
            break;
        default:
            break;   // a piece or a file was taken: only the next token
        }
        return SendNextDownload(address);
    } catch (const std::exception&) {
        return -1;
    }
}
