#pragma once
// ShortText: a counted text of at most 255 single bytes (code page 437), the
// length stored ahead of the characters. It is the one place that enforces the
// 255-byte limit: construction and appending cut there, so no caller repeats it.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace morvane {

class ShortText {
 public:
  static constexpr std::size_t kMaxLength = 255;

  constexpr ShortText() = default;
  constexpr ShortText(std::string_view text) { Append(text); }  // NOLINT: implicit by design
  constexpr ShortText(const char* text) : ShortText(std::string_view(text)) {}
  explicit ShortText(const std::string& text) : ShortText(std::string_view(text)) {}
  // n copies of one character, cut at 255.
  constexpr ShortText(std::size_t count, char c) {
    for (std::size_t i = 0; i < count && length_ < kMaxLength; ++i) bytes_[length_++] = c;
  }

  constexpr std::size_t size() const { return length_; }
  constexpr std::size_t length() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr std::string_view view() const { return std::string_view(bytes_.data(), length_); }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }
  constexpr const char* data() const { return bytes_.data(); }
  constexpr char* data() { return bytes_.data(); }

  // 0-based access, as for std::string_view.
  constexpr char operator[](std::size_t i) const { return bytes_[i]; }
  constexpr char& operator[](std::size_t i) { return bytes_[i]; }
  // 1-based access, as positions are counted in the system's texts.
  constexpr char At(std::size_t position) const { return bytes_[position - 1]; }
  constexpr char& At(std::size_t position) { return bytes_[position - 1]; }

  constexpr ShortText& Append(std::string_view text) {
    std::size_t room = kMaxLength - length_;
    std::size_t n = text.size() < room ? text.size() : room;
    for (std::size_t i = 0; i < n; ++i) bytes_[length_ + i] = text[i];
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }
  constexpr ShortText& Append(char c) {
    if (length_ < kMaxLength) bytes_[length_++] = c;
    return *this;
  }
  constexpr ShortText& operator+=(std::string_view text) { return Append(text); }
  constexpr ShortText& operator+=(const ShortText& text) { return Append(text.view()); }
  constexpr ShortText& operator+=(const char* text) { return Append(std::string_view(text)); }
  constexpr ShortText& operator+=(char c) { return Append(c); }

  // Shortens to at most n bytes (never lengthens).
  constexpr void Truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<std::uint8_t>(n);
  }
  // Sets the length, for in-place editing through data(); n is cut at 255.
  constexpr void SetLength(std::size_t n) {
    length_ = static_cast<std::uint8_t>(n < kMaxLength ? n : kMaxLength);
  }
  constexpr void Clear() { length_ = 0; }

  friend constexpr bool operator==(const ShortText& a, const ShortText& b) {
    return a.view() == b.view();
  }
  friend constexpr bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  friend constexpr bool operator==(const ShortText& a, const char* b) {
    return a.view() == std::string_view(b);
  }
  // Byte order (unsigned), as the system compares texts.
  friend constexpr std::strong_ordering operator<=>(const ShortText& a, const ShortText& b) {
    return a.view() <=> b.view();
  }

 private:
  std::uint8_t length_ = 0;
  std::array<char, kMaxLength> bytes_{};
};

inline ShortText operator+(ShortText a, std::string_view b) {
  return a.Append(b);
}
inline ShortText operator+(ShortText a, const ShortText& b) {
  return a.Append(b.view());
}
inline ShortText operator+(ShortText a, const char* b) {
  return a.Append(std::string_view(b));
}
inline ShortText operator+(ShortText a, char b) {
  return a.Append(b);
}

}  // namespace morvane
