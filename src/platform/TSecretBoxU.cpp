/*
 * Seals passwords with a per-user libsodium key and hashes login passwords; the two paths share
 * only InitSodium. Protect and Unprotect load the key from disk when they need it, through
 * LoadKey, which creates the key file if there is none, and they wipe their copy after use. A
 * sealed value is the prefix followed by Base64 of nonce, tag and ciphertext. The outcome of the
 * latest key use stays in g_Problem, which the next load overwrites, so KeyProblem has to be asked
 * right after a failed call.
 */
#include "TSecretBoxU.h"

#include "TFileOpsU.h"

#include <sodium.h>
#include <fcntl.h>
#include <stdio.h>   // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace plxsecret {
namespace {
// Values already stored depend on this text: with another prefix, Unprotect would hand their
// sealed form back as clear text.
const std::string kPrefix = "enc:";

bool InitSodium()
{
    // sodium_init answers 0 the first time, 1 when it was already done and -1 on failure. The
    // static runs it once even with several threads, and a failure is kept for the rest of the
    // process.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Guards g_Problem and keeps threads of this process from loading or creating the key at the same
// time. It is not recursive, so nothing called by LoadKey may call KeyProblem.
std::mutex g_KeyMutex;
TKeyProblem g_Problem = TKeyProblem::None;

// Reads the key of an existing file: exactly a key's length, no more, no less.
bool ReadKey(int fd, unsigned char key[crypto_secretbox_KEYBYTES])
{
    // One byte more than a key, so that a file that is too long shows. With a 32-byte key, a
    // 40-byte file fills all 33 bytes and a 20-byte file stops at 20; neither equals the key
    // length.
    unsigned char buf[crypto_secretbox_KEYBYTES + 1];
    size_t got = 0;
    for (;;) {
        ssize_t n = ::read(fd, buf + got, sizeof buf - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
        if (got == sizeof buf)
            break;
    }
    bool ok = got == crypto_secretbox_KEYBYTES;
    if (ok)
        std::memcpy(key, buf, crypto_secretbox_KEYBYTES);
    sodium_memzero(buf, sizeof buf);
    return ok;
}

bool WriteAll(int fd, const unsigned char* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    // CreateKey moves the file into place only after this flush. Without it a crash could leave a
    // short file under the final name, which LoadKey reports as Damaged and does not replace.
    return ::fsync(fd) == 0;
}

// Creates the key file with a new key: written to a private temporary file
// of mode 0600 and moved into place, which fails rather than replacing a
// file that appeared meanwhile (then that file's key is used).
bool CreateKey(const std::string& path, unsigned char key[crypto_secretbox_KEYBYTES], bool& exists)
{
    exists = false;
    const std::string dir = std::filesystem::path(path).parent_path().string();
    std::error_code ec;
    // Only a folder created here gets mode 0700; an existing one keeps its mode. A failure to
    // create it shows up at mkstemp below.
    if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        ::chmod(dir.c_str(), 0700);
    }
    // The temporary file lies beside the target because neither a rename nor a link works across
    // file systems.
    std::string tmp = path + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());   // mode 0600
    if (fd < 0)
        return false;
    crypto_secretbox_keygen(key);
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, key, crypto_secretbox_KEYBYTES);
    ::close(fd);
    if (ok) {
        // Into place only where no file is: a rename that refuses to
        // replace, or a second name where the file system has no such rename.
        int rc = ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS))
            rc = ::link(tmp.c_str(), path.c_str());
        if (rc != 0) {
            // EEXIST means another process put its key in place first. The key made here is then
            // dropped, since values sealed with it could not be opened later.
            exists = errno == EEXIST;
            ok = false;
        }
    }
    ::unlink(tmp.c_str());   // gone already after the rename
    if (!ok)
        sodium_memzero(key, crypto_secretbox_KEYBYTES);
    return ok;
}

bool LoadKey(unsigned char key[crypto_secretbox_KEYBYTES])
{
    std::lock_guard<std::mutex> g(g_KeyMutex);
    const std::string path = KeyFilePath();
    if (path.empty()) {
        g_Problem = TKeyProblem::NoFolder;
        return false;
    }
    // The second round serves one case: open finds no file, CreateKey loses the race, and the
    // winner's file is there to be opened.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            bool ok = ReadKey(fd, key);
            ::close(fd);
            g_Problem = ok ? TKeyProblem::None : TKeyProblem::Damaged;
            return ok;
        }
        // Only a missing file may lead to a new key. Any other error, such as EACCES, can hide a
        // good key that stored values still need.
        if (errno != ENOENT) {
            g_Problem = TKeyProblem::Unreadable;
            return false;
        }
        bool exists = false;
        if (CreateKey(path, key, exists)) {
            g_Problem = TKeyProblem::None;
            return true;
        }
        if (!exists)
            break;
        // Another process created it first: read that one.
    }
    g_Problem = TKeyProblem::CannotCreate;
    return false;
}
}

std::string KeyFilePath()
{
    // A variable that is set but empty counts as unset, here and for XDG_CONFIG_HOME below.
    if (const char* f = std::getenv("PLENVOX_KEY_FILE"); f && *f)
        return f;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        base = x;
    } else {
        const std::string home = plxfile::HomeDir();
        if (home.empty())
            return std::string();
        base = home + "/.config";
    }
    return base + "/plenvox/secret.key";
}

TKeyProblem KeyProblem()
{
    std::lock_guard<std::mutex> g(g_KeyMutex);
    return g_Problem;
}

std::string KeyProblemText(TKeyProblem problem, bool english)
{
    const std::string path = KeyFilePath();
    switch (problem) {
    case TKeyProblem::None:
        return std::string();
    case TKeyProblem::NoFolder:
        return english ? "There is no configuration folder for the key of the stored passwords (neither HOME nor "
                         "XDG_CONFIG_HOME is set). Stored passwords cannot be used; type them again."
                       : "没有保存密码密钥的配置文件夹（HOME 和 XDG_CONFIG_HOME 均未设置）。无法使用保存的密码，请重新输入。";
    case TKeyProblem::Damaged:
        return english ? "The key file " + path + " is damaged. It was left as it is; the stored passwords cannot be "
                         "read until it is restored. Type them again."
                       : "密钥文件 " + path + " 已损坏，已原样保留；在恢复该文件之前无法读取保存的密码，请重新输入。";
    case TKeyProblem::Unreadable:
        return english ? "The key file " + path + " cannot be read. The stored passwords cannot be used; type them again."
                       : "无法读取密钥文件 " + path + "。无法使用保存的密码，请重新输入。";
    case TKeyProblem::CannotCreate:
        return english ? "The key file " + path + " cannot be created. Passwords cannot be stored."
                       : "无法创建密钥文件 " + path + "。无法保存密码。";
    case TKeyProblem::WrongKey:
        return english ? "A stored password does not open with the key file " + path +
                             " (it was stored by another user or is damaged). Type it again."
                       : "保存的密码无法用密钥文件 " + path + " 解开（由其他用户保存或已损坏），请重新输入。";
    }
    return std::string();
}

bool IsProtected(const std::string& stored)
{
    return stored.compare(0, kPrefix.size(), kPrefix) == 0;
}

bool LooksSealed(const std::string& stored)
{
    if (!IsProtected(stored) || !InitSodium())
        return false;
    const std::string b64 = stored.substr(kPrefix.size());
    // Base64 decodes to fewer bytes than it has characters, so this size is enough. With no end
    // pointer given, decoding fails on trailing characters. The shortest value accepted holds 24 +
    // 16 = 40 bytes, which is 56 characters after the prefix.
    std::vector<unsigned char> box(b64.size());
    size_t len = 0;
    return sodium_base642bin(box.data(), box.size(), b64.data(), b64.size(), nullptr, &len, nullptr,
                             sodium_base64_VARIANT_ORIGINAL) == 0 &&
           len >= crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
}

// An empty result means failure, but also an empty input, so callers have to tell the two apart
// themselves.
std::string Protect(const std::string& plain)
{
    if (plain.empty() || !InitSodium())
        return {};
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!LoadKey(key))
        return {};
    // Layout: nonce, then tag and ciphertext as crypto_secretbox_easy writes them. An 8-byte
    // password takes 24 + 16 + 8 = 48 bytes, or 64 Base64 characters.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    // A nonce must not repeat under the same key, so each call draws a new one. Sealing the same
    // password twice therefore gives different texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce, key);
    sodium_memzero(key, sizeof key);
    std::string b64(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts the terminating zero, 65 for those 64 characters; this cuts it
    // off.
    b64.resize(std::char_traits<char>::length(b64.c_str()));
    return kPrefix + b64;
}

bool Unprotect(const std::string& stored, std::string& plain)
{
    if (!IsProtected(stored)) {
        plain = stored;
        return true;
    }
    if (!InitSodium())
        return false;
    const std::string b64 = stored.substr(kPrefix.size());
    std::vector<unsigned char> box(b64.size());
    size_t len = 0;
    if (sodium_base642bin(box.data(), box.size(), b64.data(), b64.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    // Keeps the subtraction below from wrapping around. Up to here the key has not been touched,
    // so g_Problem keeps its earlier value.
    if (len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return false;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!LoadKey(key))
        return false;
    std::string out(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                        box.data() + crypto_secretbox_NONCEBYTES,
                                        len - crypto_secretbox_NONCEBYTES, box.data(), key);
    sodium_memzero(key, sizeof key);
    if (rc != 0) {
        // LoadKey has released the mutex and set g_Problem to None; the failed tag check replaces
        // that.
        std::lock_guard<std::mutex> g(g_KeyMutex);
        g_Problem = TKeyProblem::WrongKey;
        return false;
    }
    // The caller's string is assigned only after the tag has been verified, so a failure leaves it
    // as it was.
    plain = std::move(out);
    return true;
}

std::string HashPassword(const std::string& password)
{
    if (!InitSodium())
        return {};
    // Receives a zero-terminated string that carries the salt and the limits as well. Hashes made
    // under other limits thus still verify, and two hashes of one password differ, so compare
    // through VerifyPassword only.
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login check stays well under a second.
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE / 4) != 0)
        return {};
    return out;
}

bool IsPasswordHash(const std::string& stored)
{
    // The 8 characters are a common start, so both "$argon2i$" and "$argon2id$" pass.
    return stored.compare(0, 8, "$argon2i") == 0;
}

bool VerifyPassword(const std::string& stored, const std::string& password)
{
    if (!InitSodium() || !IsPasswordHash(stored))
        return false;
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}
}
