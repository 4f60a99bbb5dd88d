#pragma once
// Protection of stored secrets for the current user, and password hashes.
//
// Protect encrypts with a per-user key kept in a file of mode 0600 under the
// user's config folder ($XDG_CONFIG_HOME/plenvox/secret.key, or
// ~/.config/plenvox/secret.key with the home folder from $HOME or the
// account; PLENVOX_KEY_FILE names another file) and answers "enc:" followed
// by Base64. Unprotect reverses it; a value without the prefix is taken as
// clear text written by an older file.
//
// The key file is created once, owner-only from its first byte, and never
// replaced: a key file that exists but cannot be read as a key (cut short,
// unreadable) is reported by KeyProblem and left as it is, so that the
// values it sealed can be opened again once it is restored. Meanwhile no
// value is sealed or opened.
#include <string>

namespace plxsecret {
std::string Protect(const std::string& plain);
// False when a protected value cannot be opened (another user's key, damage).
bool Unprotect(const std::string& stored, std::string& plain);
bool IsProtected(const std::string& stored);
// True when a value has the form of a sealed value (the prefix, then Base64
// of at least a nonce and a tag), whether or not this user's key opens it.
bool LooksSealed(const std::string& stored);

// A salted, slow hash of a password ("$argon2id$..."); empty on failure.
std::string HashPassword(const std::string& password);
bool IsPasswordHash(const std::string& stored);
// True when the password matches the stored hash.
bool VerifyPassword(const std::string& stored, const std::string& password);

// The key file's path; empty when the user has no config folder (never a
// folder that other users share).
std::string KeyFilePath();

enum class TKeyProblem {
    None,
    NoFolder,       // neither a config folder nor a home folder
    Damaged,        // the key file is not a key (cut short, too long)
    Unreadable,     // the key file cannot be opened
    CannotCreate,   // no key file, and none can be written
    WrongKey,       // a sealed value does not open with this key
};
// What stopped the key from being used at the last attempt.
TKeyProblem KeyProblem();
// That problem as a sentence for the operator (empty for None).
std::string KeyProblemText(TKeyProblem problem, bool english);
}
