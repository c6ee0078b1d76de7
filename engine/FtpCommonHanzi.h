// Two Latin-1 letters in a row ("Æ" "Ø", C6 D8) are also one GB18030
// character. Which of those characters are common in everyday Chinese text
// tells a run of accented letters from a Chinese name written in GBK.
#pragma once

namespace lb {

// An accented Latin-1 letter: 0xC0..0xFF except × (0xD7) and ÷ (0xF7).
bool IsLatin1Letter(unsigned char byte);

// True when the two bytes are Latin-1 letters and read as GB18030 make one
// of the common Chinese characters (中 = D6 D0 "ÖÐ", 文 = CE C4 "ÎÄ").
bool Latin1LettersReadAsCommonHanzi(unsigned char lead, unsigned char trail);

} // namespace lb
