#pragma once
// Protection of stored secrets for the current user, and password hashes.
//
// Protect encrypts with a per-user key kept in a file of mode 0600 under the
// user's config folder ($XDG_CONFIG_HOME/plenvox/secret.key, or
// ~/.config/plenvox/secret.key; PLENVOX_KEY_FILE names another file) and
// answers "enc:" followed by Base64. Unprotect reverses it; a value without
// the prefix is taken as clear text written by an older file.
#include <string>

namespace plxsecret {
std::string Protect(const std::string& plain);
// False when a protected value cannot be opened (another user's key, damage).
bool Unprotect(const std::string& stored, std::string& plain);
bool IsProtected(const std::string& stored);

// A salted, slow hash of a password ("$argon2id$..."); empty on failure.
std::string HashPassword(const std::string& password);
bool IsPasswordHash(const std::string& stored);
// True when the password matches the stored hash.
bool VerifyPassword(const std::string& stored, const std::string& password);

std::string KeyFilePath();
}
