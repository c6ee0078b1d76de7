#include "app/window/LocalWordsLanguage.h"

#include "app/lang/LocalWords.h"

namespace lb {

TShellWords LocalShellWords(bool simpleLanguage)
{
    namespace W = LocalWords;
    const auto in = [simpleLanguage](const TScriptText& text) { return text.In(simpleLanguage); };
    TShellWords words;
    words.Language = simpleLanguage ? QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China)
                                    : QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    words.Desktop = in(W::Desktop);
    words.Computer = in(W::Computer);
    words.Home = in(W::Home);
    words.SystemFolder = in(W::SystemFolder);
    words.Folder = in(W::Folder);
    words.LinkTo = in(W::LinkTo);
    words.LocalDisk = in(W::LocalDisk);
    words.CdDrive = in(W::CdDrive);
    words.NameColumn = in(W::NameColumn);
    words.SizeColumn = in(W::SizeColumn);
    words.TypeColumn = in(W::TypeColumn);
    words.ModifiedColumn = in(W::ModifiedColumn);
    words.TotalSizeColumn = in(W::TotalSizeColumn);
    words.FreeSpaceColumn = in(W::FreeSpaceColumn);
    words.Properties = in(W::Properties);
    words.NameLabel = in(W::NameLabel);
    words.TypeLabel = in(W::TypeLabel);
    words.LocationLabel = in(W::LocationLabel);
    words.SizeLabel = in(W::SizeLabel);
    words.ModifiedLabel = in(W::ModifiedLabel);
    words.Items = in(W::Items);
    words.Close = in(W::Close);
    words.Confirm = in(W::Confirm);
    words.Error = in(W::Error);
    words.Cancel = in(W::Cancel);
    words.FileExists = in(W::FileExists);
    words.FolderExists = in(W::FolderExists);
    words.TrashOne = in(W::TrashOne);
    words.TrashMany = in(W::TrashMany);
    words.Rename = in(W::Rename);
    words.CannotRename = in(W::CannotRename);
    words.NameNotAllowed = in(W::NameNotAllowed);
    words.NameExists = in(W::NameExists);
    words.UnnamableItem = in(W::UnnamableItem);
    words.FolderUnreadable = in(W::FolderUnreadable);
    words.DifferentKindExists = in(W::DifferentKindExists);
    words.FolderExistsAtTarget = in(W::FolderExistsAtTarget);
    words.NestedTooDeeply = in(W::NestedTooDeeply);
    words.NotRegularFile = in(W::NotRegularFile);
    words.NotAbsolutePath = in(W::NotAbsolutePath);
    words.NeverMoved = in(W::NeverMoved);
    words.TrashRefused = in(W::TrashRefused);
    words.SameSourceAndTarget = in(W::SameSourceAndTarget);
    words.FolderIntoItself = in(W::FolderIntoItself);
    words.NotAFolder = in(W::NotAFolder);
    words.NoSuchEntry = in(W::NoSuchEntry);
    words.AccessDenied = in(W::AccessDenied);
    words.DiskFull = in(W::DiskFull);
    words.FileTooLarge = in(W::FileTooLarge);
    words.ReadOnlyDisk = in(W::ReadOnlyDisk);
    words.NameTooLong = in(W::NameTooLong);
    words.FolderNotEmpty = in(W::FolderNotEmpty);
    words.DeviceError = in(W::DeviceError);
    words.SystemError = in(W::SystemError);
    return words;
}

} // namespace lb
