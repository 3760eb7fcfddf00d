// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Takes a fuzzer input apart: bytes, integers and short texts, read front to back;
// past the end every read gives zeros (and empty texts).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return pos_ >= size_; }

    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    std::int32_t Int32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
        return static_cast<std::int32_t>(value);
    }

    // A text of up to maxLength bytes: a length byte, then that many bytes.
    std::string Text(std::size_t maxLength) {
        std::size_t length = Byte() % (maxLength + 1);
        length = std::min(length, size_ - std::min(pos_, size_));
        std::string text(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
