// The columns of the remote file list: which kinds exist, how a set of them
// is chosen, their captions in the three interface languages, their default
// widths and alignments, and the sort kinds that go with them.
#pragma once

#include <QString>
#include <Qt>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace lb {

enum class TLanguage : uint8_t { China, ChinaGB, English };

enum TFtpFileInfo : uint8_t {
    ffName,
    ffSize,
    ffType,
    ffModified,
    ffAttributes,
    ffDescription,
    ffOwner,
    ffGroup,
    ffAll
};

// The kinds with a column of their own (ffAll only selects).
inline constexpr int FtpColumnKinds = 8;

// A set of column kinds.
class TFtpFileInfos {
public:
    constexpr TFtpFileInfos() = default;
    constexpr TFtpFileInfos(std::initializer_list<TFtpFileInfo> Kinds)
    {
        for (const TFtpFileInfo Kind : Kinds)
            Bits = static_cast<uint16_t>(Bits | Bit(Kind));
    }
    constexpr bool Contains(TFtpFileInfo Kind) const { return (Bits & Bit(Kind)) != 0; }
    constexpr TFtpFileInfos With(TFtpFileInfo Kind) const
    {
        TFtpFileInfos Result = *this;
        Result.Bits = static_cast<uint16_t>(Bits | Bit(Kind));
        return Result;
    }
    constexpr TFtpFileInfos Without(TFtpFileInfo Kind) const
    {
        TFtpFileInfos Result = *this;
        Result.Bits = static_cast<uint16_t>(Bits & ~Bit(Kind));
        return Result;
    }
    // A column is shown when the set holds its kind or ffAll.
    constexpr bool Shows(TFtpFileInfo Kind) const { return Contains(Kind) || Contains(ffAll); }
    friend constexpr bool operator==(TFtpFileInfos, TFtpFileInfos) = default;

private:
    static constexpr uint16_t Bit(TFtpFileInfo Kind) { return static_cast<uint16_t>(1u << Kind); }
    uint16_t Bits = 0;
};

// Sort kinds, one per column kind in the same order, and stNone.
enum TSkiffSortBase : uint8_t {
    stName,
    stSize,
    stFileType,
    stDateTime,
    stAttrib,
    stDescription,
    stOwner,
    stGroup,
    stNone
};

struct TFtpColumnInfo {
    QString Caption;
    int Width = 0;
    Qt::Alignment Alignment = Qt::AlignLeft;
    int Position = -1; // in the view; -1 while hidden
};

using TFtpColumnTable = std::array<TFtpColumnInfo, FtpColumnKinds>;

// The caption of a column kind (0..7) in a language.
QString FtpColumnCaption(TFtpFileInfo Kind, TLanguage Language);
// English captions and default widths; narrower size and type columns on
// screens at most 800 pixels wide.
TFtpColumnTable DefaultFtpColumnTable(int ScreenWidth);
// The entry-list column code a sort kind sorts by; -1 for stNone.
int SortColumnCode(TSkiffSortBase Sort);

} // namespace lb
