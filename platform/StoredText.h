// The texts of one stored file of ours (the lines of an INI file, the texts
// of the site store), each read on its own: UTF-8 when it is UTF-8,
// otherwise GB18030 (a text an older program wrote in GBK), so one text in
// GBK never turns the UTF-8 around it into other characters. A text that is
// neither has no reading: the file is damaged.
//
// Some GBK text is also well-formed UTF-8 ("目录" is C4 BF C2 BC). In a
// file with texts in GBK and no Chinese in UTF-8 (three-byte sequences,
// which GBK almost never forms) such a text is GBK; once the file holds
// Chinese in UTF-8, every text that is well-formed UTF-8 is UTF-8.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace lb {

// True when the file whose texts these are was written in GBK.
bool WrittenInGbk(const QList<QByteArrayView>& texts);

// One text of the file; nothing when it is neither UTF-8 nor GB18030.
std::optional<QString> DecodeStoredText(QByteArrayView text, bool writtenInGbk);

} // namespace lb
