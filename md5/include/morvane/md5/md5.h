#pragma once
// MD5 message digests (RFC 1321) of memory, texts and whole files. Byte order is
// fixed by the algorithm (least significant byte first), never by the host, so
// every machine gives the same digests.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

struct Md5Context {
  std::array<std::uint32_t, 4> state{};   // the chaining value A, B, C, D
  std::array<std::uint32_t, 2> count{};   // message bits fed so far (mod 2^64), low word first
  std::array<std::uint8_t, 64> buffer{};  // input bytes not yet processed as a full block
};

// The four state words, each least significant byte first, A first.
struct Md5Digest {
  std::array<std::uint8_t, 16> bytes{};
};

// Calling order: Md5Init, any number of Md5Update, one Md5Final; the context must
// be initialised again before further use.
void Md5Init(Md5Context& context);
void Md5Update(Md5Context& context, const void* bytes, std::uint32_t length);
// Fills digest and wipes the whole context (state, count and buffer become zeros).
void Md5Final(Md5Context& context, Md5Digest& digest);
// Advances state by one 64-byte block.
void Md5Transform(std::array<std::uint32_t, 4>& state, const std::uint8_t* block);

// The digest of the text's bytes (any length; no terminator).
Md5Digest Md5OfText(std::string_view text);
// The digest of a file's contents, read through one read-only mapping of the whole
// file (others may read and write it meanwhile). A file that cannot be opened or
// mapped (missing, a directory, locked exclusively by another program), and an
// empty file, give the digest of zero bytes. A fault of the storage under the
// mapping, or a file that changes while it is read (its size, modification or
// change time differ afterwards, or it shrinks under the mapping), throws
// std::system_error (EIO) after the mapping and the file are released.
Md5Digest Md5OfFile(std::string_view name);

// 32 lower-case hexadecimal digits, byte 0 first, high digit first.
std::string Md5Text(const Md5Digest& digest);
bool Md5Match(const Md5Digest& first, const Md5Digest& second);

}  // namespace morvane
