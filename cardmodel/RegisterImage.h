#pragma once

#include <array>
#include <cstdint>

// The in-memory copy of a card's device registers: 1600 words (eight units of 200 registers)
// with one modified mark each. Addresses outside 0..1599 read as 0 and are never written.
class RegisterImage {
public:
    static constexpr int Size = 1600;
    static constexpr int UnitSize = 200;

    RegisterImage() { Clear(); }

    void Clear() {
        m_words.fill(0);
        m_marks.fill(0);
    }
    static bool IsValid(int address) { return address >= 0 && address < Size; }

    std::uint16_t Word(int address) const { return IsValid(address) ? m_words[address] : 0; }
    void SetWord(int address, std::uint16_t value) {
        if (IsValid(address)) {
            m_words[address] = value;
        }
    }
    bool IsModified(int address) const { return IsValid(address) && m_marks[address] != 0; }
    void SetModified(int address, bool modified) {
        if (IsValid(address)) {
            m_marks[address] = modified ? 1 : 0;
        }
    }

private:
    std::array<std::uint16_t, Size> m_words;
    std::array<std::uint8_t, Size> m_marks;
};
