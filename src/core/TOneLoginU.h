#pragma once
// One user account: a row of A01.
#include <memory>
#include <string>
#include <vector>

class TOneLogin {
public:
    TOneLogin() = default;
    TOneLogin(std::string userName, std::string password, std::string rightCode, std::string rightText)
        : UserName(std::move(userName)), Password(std::move(password)), RightCode(std::move(rightCode)),
          RightText(std::move(rightText))
    {
    }

    std::string UserName;    // A001
    // A002 in its stored form (a salted hash, or clear text from an older
    // release); in a record put into a pending list, the password as typed.
    std::string Password;
    std::string RightCode;   // A003: copied into the settings when this account logs in
    std::string RightText;   // A004: the right's name as the user editor shows it
};

// Owned records; a list frees its records when it is emptied.
using TOneLoginVector = std::vector<std::unique_ptr<TOneLogin>>;
