#include "TSecretBoxU.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace plxsecret {
namespace {
const std::string kPrefix = "enc:";

bool InitSodium()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

std::mutex g_KeyMutex;

bool LoadKey(unsigned char key[crypto_secretbox_KEYBYTES])
{
    std::lock_guard<std::mutex> g(g_KeyMutex);
    const std::string path = KeyFilePath();
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            in.read(reinterpret_cast<char*>(key), crypto_secretbox_KEYBYTES);
            if (in.gcount() == crypto_secretbox_KEYBYTES)
                return true;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    crypto_secretbox_keygen(key);
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        ::chmod(tmp.c_str(), 0600);
        out.write(reinterpret_cast<const char*>(key), crypto_secretbox_KEYBYTES);
        if (!out)
            return false;
    }
    ::chmod(tmp.c_str(), 0600);
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}
}

std::string KeyFilePath()
{
    if (const char* f = std::getenv("PLENVOX_KEY_FILE"); f && *f)
        return f;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = "/tmp";
    return base + "/plenvox/secret.key";
}

bool IsProtected(const std::string& stored)
{
    return stored.compare(0, kPrefix.size(), kPrefix) == 0;
}

std::string Protect(const std::string& plain)
{
    if (plain.empty() || !InitSodium())
        return {};
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!LoadKey(key))
        return {};
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce, key);
    sodium_memzero(key, sizeof key);
    std::string b64(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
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
    if (rc != 0)
        return false;
    plain = std::move(out);
    return true;
}

std::string HashPassword(const std::string& password)
{
    if (!InitSodium())
        return {};
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login check stays well under a second.
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE / 4) != 0)
        return {};
    return out;
}

bool IsPasswordHash(const std::string& stored)
{
    return stored.compare(0, 8, "$argon2i") == 0;
}

bool VerifyPassword(const std::string& stored, const std::string& password)
{
    if (!InitSodium() || !IsPasswordHash(stored))
        return false;
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}
}
