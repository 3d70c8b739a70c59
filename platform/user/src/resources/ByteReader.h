// A cursor over untrusted resource bytes. Every read checks the remaining
// length first and turns the reader into a failed state instead of reading
// past the end; once failed, all further reads fail too, so a parser can read
// a whole record and test ok() once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace qv::res {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  bool ok() const { return ok_; }
  std::size_t offset() const { return pos_; }
  std::size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }
  std::span<const std::uint8_t> data() const { return data_; }

  std::uint8_t u8() { return read<std::uint8_t>(); }
  std::uint16_t u16() { return read<std::uint16_t>(); }
  std::uint32_t u32() { return read<std::uint32_t>(); }
  std::int16_t i16() { return static_cast<std::int16_t>(read<std::uint16_t>()); }
  std::int32_t i32() { return static_cast<std::int32_t>(read<std::uint32_t>()); }

  // The next n bytes, or an empty span (and the failed state) if fewer remain.
  std::span<const std::uint8_t> bytes(std::size_t n) {
    if (!ok_ || n > data_.size() - pos_) return fail(), std::span<const std::uint8_t>{};
    auto out = data_.subspan(pos_, n);
    pos_ += n;
    return out;
  }

  void skip(std::size_t n) { bytes(n); }

  // Moves to an absolute offset within the data (the end is allowed).
  void seek(std::size_t offset) {
    if (!ok_ || offset > data_.size()) return fail();
    pos_ = offset;
  }

  // Advances to the next multiple of `alignment` (relative to the start of
  // the data). Padding that runs past the end is accepted only at the very
  // end, where there is nothing left to read anyway.
  void align(std::size_t alignment) {
    if (!ok_) return;
    std::size_t rem = pos_ % alignment;
    if (rem == 0) return;
    std::size_t target = pos_ + (alignment - rem);
    pos_ = target <= data_.size() ? target : data_.size();
  }

  // A null-terminated UTF-16 string; fails if the terminator is missing.
  std::u16string sz16() {
    std::u16string out;
    for (;;) {
      std::uint16_t c = u16();
      if (!ok_) return {};
      if (c == 0) return out;
      out.push_back(static_cast<char16_t>(c));
    }
  }

  void fail() { ok_ = false; }

 private:
  template <typename T>
  T read() {
    if (!ok_ || sizeof(T) > data_.size() - pos_) return fail(), T{};
    T v;
    std::memcpy(&v, data_.data() + pos_, sizeof(T));  // the data is little-endian, as is the host
    pos_ += sizeof(T);
    return v;
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace qv::res
