// Translation of protocol-log lines into the interface language: command,
// status, error and reply lines keep their kind prefix and have their English
// phrases replaced by simplified or traditional Chinese from fixed tables.
// Texts are UTF-8 byte strings; matching is byte-exact and case-sensitive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lb {

// The log's interface language: simplified, traditional, English.
enum TMessengerLanguage : uint8_t { MLChina, MLChinaGB, MLEnglish };

// True when Text is at least 3 bytes long and contains Keyword.
bool ContainsKeyword(std::string_view Text, std::string_view Keyword);

// Text with every occurrence of Keyword, together with the one character
// that follows it, replaced by Replacement. The character removed is a whole
// UTF-8 sequence (a single byte when the bytes there are not valid UTF-8), so
// the result never holds half a character. An empty Keyword changes nothing.
std::string ReplaceKeyword(std::string_view Text, std::string_view Keyword, std::string_view Replacement);

// A command line whose command is PASS or ACCT (any case, after an optional
// "【命令】" or "COMMAND:>   " prefix) with its argument replaced by the
// client's mask " (want to know) :-P"; any other line unchanged. Safe to call
// in every language, also where no translation runs.
std::string MaskCredentialCommand(std::string_view Line);

// The translators. Each takes one line with its kind prefix and returns the
// line to store. MLChina selects the simplified texts, every other language
// but MLEnglish the traditional ones; MLEnglish returns the line unchanged
// (a command line still has a PASS or ACCT argument masked).
std::string TranslateCommand(std::string_view Line, TMessengerLanguage Language);
std::string TranslateStatus(std::string_view Line, TMessengerLanguage Language);
std::string TranslateError(std::string_view Line, TMessengerLanguage Language);
std::string TranslateReply(std::string_view Line, TMessengerLanguage Language);

} // namespace lb
