// The folder a connection was asked to start in: a site's remote folder or
// a pasted address's path, named as text. The login tries it before the
// connection knows how its server spells names, so a Chinese folder goes
// out as UTF-8, which a server spelling names in GB18030 refuses. Once the
// listing of where the login landed has shown what it can, the folder is
// sought part by part (TFolderSeek); a folder that cannot be reached is
// told.
#pragma once

#include "app/session/FolderSeek.h"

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
    // After a listing. Enter gives the bytes of the next try in `folder`.
    TStep ListingDone(const TSkiff& client, std::string& folder);
    // After a change of folder: Enter with the next try in `folder` while
    // the search goes on, Tell when it ended short of the folder.
    TStep DirectoryChanged(const TSkiff& client, std::string& folder);
    // Nothing waits any more (the connection ended).
    void Clear();
    // The start folder as the user named it.
    QString Shown() const;

private:
    enum class TState { Idle, AwaitListing, AwaitRetry };
    TState FState = TState::Idle;
    std::string FFolder; // the bytes the login tried
    std::string FLanded; // where the login ended instead
    TFolderSeek FSeek;
};

} // namespace lb
