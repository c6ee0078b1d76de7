// The folder a connection was asked to start in: a site's remote folder or
// a pasted address's path, named as text. The login tries it before the
// connection knows how its server spells names, so a Chinese folder goes
// out as UTF-8, which a server spelling names in GB18030 refuses. Once the
// listing of where the login landed has shown the server's encoding, the
// folder is tried once more, spelt that way; a folder that cannot be
// entered either way is told.
#pragma once

#include <QString>

#include <string>

namespace lb {

class TSkiff;

class TStartFolder {
public:
    enum class TStep {
        None,  // nothing to do
        Enter, // change to the folder's bytes given
        Tell,  // the start folder cannot be entered
    };

    // At the end of a login: a start folder the server refused waits for
    // the listing of the folder the login landed in.
    void LoggedIn(const TSkiff& client);
    // After a listing. Enter gives the bytes of the second try in `folder`.
    TStep ListingDone(const TSkiff& client, std::string& folder);
    // After a change of folder: Tell when the second try was refused too.
    TStep DirectoryChanged(const TSkiff& client);
    // Nothing waits any more (the connection ended).
    void Clear();
    // The start folder as the user named it.
    QString Shown() const;

private:
    enum class TState { Idle, AwaitListing, AwaitRetry };
    TState FState = TState::Idle;
    std::string FFolder; // the bytes the login tried
    std::string FLanded; // where the login ended instead
};

// `folder` (text in UTF-8) spelt the way the client's server spells names;
// empty when that gives the same bytes, or when `folder` is no UTF-8 text.
std::string RespeltFolder(const std::string& folder, const TSkiff& client);

} // namespace lb
