// Message numbers and the message record that the program's parts exchange
// through their message windows, kept with the numbers the rest of the code
// was designed around.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace lb {

constexpr uint32_t WM_QUERYENDSESSION = 0x0011;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_USER = 0x0400;

// One message: what it is and its two words. Payload carries data that a
// message would otherwise leave in a buffer owned by the receiver (for
// example the address a name lookup found).
struct TMessage {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    QByteArray Payload;
    intptr_t Result = 0;
};

constexpr intptr_t MakeLong(uint16_t low, uint16_t high)
{
    return static_cast<intptr_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}
constexpr uint16_t LoWord(intptr_t value) { return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu); }
constexpr uint16_t HiWord(intptr_t value) { return static_cast<uint16_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFFu); }

} // namespace lb
