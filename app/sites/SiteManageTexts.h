// The site manager's texts in both scripts. Some menu captions end in blanks
// and the traditional port label has no colon: the texts are kept as the
// window has always shown them.
#pragma once

#include <QString>

namespace lb {

enum class TSiteText {
    Caption,
    F1,
    mmiNewGroup,
    mmiNewSite,
    mmiConnectSite,
    mmiExit,
    E1,
    mmiDeleteSite,
    mmiRenameSite,
    popConnectSite,
    NewGroup, // also popNewGroup
    NewSite,  // also popNewSite
    popDeleteSite,
    RenameSite, // also popReNameSite
    DeleteSite,
    ConnectSite,
    CloseSiteManage,
    Label2,
    Label3,
    Label4,
    Label5,
    Label6,
    Label7,
    Label8,
    AnonymityLogon,
    HintServerName,
    HintUserName,
    HintPassword,
    HintPort,
    HintAnonymityLogon,
    HintRemotePath,
    HintLocalPath,
    HintMemo,
    HintNewSite,
    HintNewGroup,
    HintRenameSite,
    HintDeleteSite,
    HintConnectSite,
    HintCloseSiteManage,
    SiteBoxCaption,  // "%1" is the site's name
    GroupBoxCaption,
    DeleteSiteQuestion,  // "%1" is the node's name
    DeleteGroupQuestion, // "%1" is the node's name
    LocalDirCaption,
    OkButton,
    CancelButton,
    UnreadableCredentials,
    DamagedStore,       // "%1" is where the damaged file is kept
    SiteKeyUnavailable, // "%1" is the key file
    RefusedCredential,
    SaveFailed, // "%1" is the site store, "%2" the system's reason
    LocalFolderNotKept, // "%1" is the folder as it reads
    UnreadableStore,    // "%1" is the site store, "%2" the system's reason
    SaveRefused,        // "%1" is the site store, "%2" why it could not be read
    SiteKeyNotWritten,  // "%1" is the key file, "%2" the system's reason
    Count
};

QString SiteText(TSiteText id, bool simpleLanguage);

// The names of new nodes in the interface's script.
QString NewSiteName(bool simpleLanguage);
QString NewGroupName(bool simpleLanguage);

} // namespace lb
