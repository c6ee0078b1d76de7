/*
 * Supplies the data behind each column of the remote file list: caption, default width, alignment
 * and sort code. The lookup arrays are indexed by the numeric value of TFtpFileInfo or
 * TSkiffSortBase, so their order must follow those enums. DefaultFtpColumnTable takes its captions
 * from FtpColumnCaption.
 */
#include "remoteviews/FtpListViewColumns.h"

#include "engine/FtpData.h"

namespace lb {

namespace {

struct TCaptions {
    const char* Simplified;
    const char* Traditional;
    const char* English;
};

constexpr std::array<TCaptions, FtpColumnKinds> Captions{{
    {"名称", "名稱", "Name"},
    {"大小", "大小", "Size"},
    {"类型", "類型", "Type"},
    {"修改时间", "修改時間", "Modify Date"},
    {"属性", "屬性", "Attributes"},
    {"描述", "描述", "Description"},
    {"所有者", "所有者", "Owner"},
    {"组", "組", "Group"},
}};

} // namespace

QString FtpColumnCaption(TFtpFileInfo Kind, TLanguage Language)
{
    // ffAll has the value 8, equal to FtpColumnKinds, so it gets an empty caption instead of
    // reading past the array.
    if (Kind >= FtpColumnKinds)
        return {};
    const TCaptions& Caption = Captions[Kind];
    switch (Language) {
    case TLanguage::China:
        return QString::fromUtf8(Caption.Simplified);
    case TLanguage::ChinaGB:
        return QString::fromUtf8(Caption.Traditional);
    case TLanguage::English:
        break;
    }
    return QString::fromUtf8(Caption.English);
}

TFtpColumnTable DefaultFtpColumnTable(int ScreenWidth)
{
    // A ScreenWidth of 0 or less takes the wide values: 800 gives 75 and 134 for size and type,
    // while 801 or 0 gives 80 and 145.
    const bool Small = ScreenWidth > 0 && ScreenWidth <= 800;
    const std::array<int, FtpColumnKinds> Widths{150, Small ? 75 : 80, Small ? 134 : 145, 125, 90, 128, 80, 80};
    TFtpColumnTable Table;
    for (int Kind = 0; Kind < FtpColumnKinds; ++Kind) {
        Table[Kind].Caption = FtpColumnCaption(static_cast<TFtpFileInfo>(Kind), TLanguage::English);
        Table[Kind].Width = Widths[Kind];
        Table[Kind].Alignment = (Kind == ffSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    return Table;
}

int SortColumnCode(TSkiffSortBase Sort)
{
    using L = TSkiffFileInfoList;
    // Indexed by sort kind: stFileType (2) picks L::colType.
    constexpr std::array<int, FtpColumnKinds> Codes{L::colName,        L::colSize,  L::colType,  L::colDate,
                                                    L::colAttributes,  L::colDescription, L::colOwner, L::colGroup};
    return Sort < FtpColumnKinds ? Codes[Sort] : -1;
}

} // namespace lb
