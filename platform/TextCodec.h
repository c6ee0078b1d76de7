#pragma once
// Text that comes from outside the program (server names and replies, local
// file names, stored settings) is bytes. Most of it is UTF-8; older servers,
// disks and files written by the Windows program are GBK. One rule decodes
// both everywhere, so two places never show the same bytes differently.
#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

namespace lb {

// True when `bytes` is well-formed UTF-8 (no over-long forms, no surrogates).
bool IsUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence that starts `bytes`; 0 when
// none does (or `bytes` is empty).
std::size_t Utf8SequenceLength(std::string_view bytes);

// UTF-8 bytes as their text, every character kept: a leading byte-order
// mark stays U+FEFF (QString::fromUtf8 drops it, and a name it leads would
// become another name).
QString Utf8Text(std::string_view bytes);

// `text` as the user should read it: U+FEFF draws as nothing, so a name it
// leads would read as the name without it; it is spelled out as "<BOM>".
QString WithByteOrderMarksShown(QString text);

// True when `bytes` is UTF-8 holding a sequence of three or four bytes:
// Chinese (any CJK) text written in UTF-8. GBK names almost never form
// such a sequence across a whole name; two-byte UTF-8 is where the two meet.
bool IsUtf8WithLongSequence(std::string_view bytes);

// True when `bytes` is not UTF-8 but decodes as GB18030 without an error.
bool IsGb18030Only(std::string_view bytes);

// UTF-8 when the bytes are UTF-8, otherwise GB18030; nothing when they are
// neither.
std::optional<QString> DecodeUtf8OrGb18030(std::string_view bytes);

// UTF-8 when the bytes are UTF-8, otherwise GB18030 (a superset of GBK),
// otherwise Latin-1 (one character per byte). Never fails. Callers that must
// reach the thing the bytes name keep the bytes beside the text.
QString DecodeText(std::string_view bytes);

// For text from a source known to speak GB18030: GB18030 when the bytes are
// GB18030, otherwise UTF-8, otherwise Latin-1. Many GBK names (C4 BF C2 BC
// for "目录") are also well-formed UTF-8, so such a source must try GB18030
// first; only UTF-8 holding a sequence of three or four bytes
// (IsUtf8WithLongSequence) stays UTF-8. ASCII reads the same either way.
QString DecodeGb18030First(std::string_view bytes);

// `text` in GB18030; every QString has a GB18030 form.
std::string EncodeGb18030(QStringView text);

} // namespace lb
