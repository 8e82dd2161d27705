/*
 * Checks the MD5 code against published digests and against an independent reference, for whole
 * texts, for messages fed in pieces and for the block transform alone. The incremental path is
 * Md5Init, then Md5Update any number of times, then Md5Final; Md5OfText is held to the same
 * results. Random messages come from generators with fixed seeds, so a failing case repeats with
 * the same bytes.
 */
#include <gtest/gtest.h>
#include <morvane/md5/md5.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "reference_md5.h"

namespace morvane {
namespace {

using testing::ReferenceDigest;

// The generator is taken by reference, so successive calls continue its sequence and give
// different bytes.
std::string RandomBytes(std::mt19937& random, std::size_t count) {
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The last piece is cut to what remains: 1000 bytes in pieces of 64 make 15 full updates and one
// of 40. An empty message makes no update at all. For any other message the piece must not be 0,
// or the position would never advance.
Md5Digest DigestInPieces(const std::string& message, std::size_t piece) {
  Md5Context context;
  Md5Init(context);
  for (std::size_t position = 0; position < message.size(); position += piece) {
    const std::size_t count = std::min(piece, message.size() - position);
    Md5Update(context, message.data() + position, static_cast<std::uint32_t>(count));
  }
  Md5Digest digest;
  Md5Final(context, digest);
  return digest;
}

TEST(Md5Test, GivesTheDigestsOfTheRfcTestSuite) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Md5Text(Md5OfText(c.text)), c.digest) << '"' << c.text << '"';
    EXPECT_EQ(Md5Text(DigestInPieces(c.text, 1)), c.digest) << '"' << c.text << '"';
  }
}

TEST(Md5Test, TextsAreBytesOfAnyValueWithoutTerminator) {
  // The explicit length keeps the zero byte and what follows it; built from the literal alone, the
  // string would end after "a".
  const std::string text("a\0b\xFF\x81", 5);
  EXPECT_EQ(Md5Text(Md5OfText(text)), Md5Text(ReferenceDigest(text)));
  EXPECT_FALSE(Md5Match(Md5OfText(text), Md5OfText("a")));
}

TEST(Md5Test, PiecesOfAnySizeGiveTheWholeMessagesDigest) {
  std::mt19937 random(1321);
  const std::string message = RandomBytes(random, 1000);
  const Md5Digest whole = DigestInPieces(message, message.size());
  EXPECT_EQ(Md5Text(whole), Md5Text(ReferenceDigest(message)));
  // Pieces of 63 and 65 shift by one byte against the 64-byte blocks with each update, so the
  // buffer is met at many fill levels; 64 keeps every full piece on a block boundary.
  for (std::size_t piece : {1, 55, 56, 63, 64, 65}) {
    EXPECT_EQ(Md5Text(DigestInPieces(message, piece)), Md5Text(whole)) << "pieces of " << piece;
  }
}

TEST(Md5Test, PaddingIsRightForEveryLengthAroundTheBlockEnds) {
  // 55 bytes leave room for the length in the last block; 56 to 63 need another.
  std::mt19937 random(64);
  // Up to 200 bytes the lengths pass three block ends, at 64, 128 and 192.
  for (std::size_t length = 0; length <= 200; ++length) {
    const std::string message = RandomBytes(random, length);
    EXPECT_EQ(Md5Text(Md5OfText(message)), Md5Text(ReferenceDigest(message))) << length;
  }
  EXPECT_EQ(Md5Text(Md5OfText(std::string(55, 'a'))), "ef1772b6dff9a122358552954ad0df65");
  EXPECT_EQ(Md5Text(Md5OfText(std::string(56, 'a'))), "3b0c8ac703f828b04c6c197006d17218");
  EXPECT_EQ(Md5Text(Md5OfText(std::string(63, 'a'))), "b06521f39153d618550606be297466d5");
  EXPECT_EQ(Md5Text(Md5OfText(std::string(64, 'a'))), "014842d480b571495a4a0363793f7367");
}

TEST(Md5Test, AgreesWithAnIndependentDigestOnRandomDataSplitAtRandom) {
  std::mt19937 random(2024);
  for (int round = 0; round < 60; ++round) {
    // The first 50 rounds stay below 4096 bytes; the last ten may reach just under 3 MiB.
    const std::size_t length = random() % (round < 50 ? 4096 : 3 << 20);
    // An odd start shows that unaligned input is read right.
    const std::size_t offset = random() % 8;
    const std::string buffer = RandomBytes(random, length + offset);
    const char* message = buffer.data() + offset;

    Md5Context context;
    Md5Init(context);
    for (std::size_t position = 0; position < length;) {
      // A draw of 0 gives an empty update, which must leave the digest unaffected; the loop simply
      // draws again.
      const std::size_t count = std::min<std::size_t>(random() % 300, length - position);
      Md5Update(context, message + position, static_cast<std::uint32_t>(count));
      position += count;
    }
    Md5Digest digest;
    Md5Final(context, digest);
    const Md5Digest expected = ReferenceDigest(message, length);
    EXPECT_EQ(Md5Text(digest), Md5Text(expected)) << "length " << length << ", offset " << offset;
    EXPECT_EQ(Md5Text(Md5OfText(std::string_view(message, length))), Md5Text(expected));
  }
}

TEST(Md5Test, BitCountCarriesIntoTheHighWord) {
  Md5Context context;
  Md5Init(context);
  // The count is in bits, low word first. One more byte adds 8, and 0xFFFFFFF8 + 8 is 2^32: the
  // low word becomes 0 and the high word 1.
  context.count = {0xFFFFFFF8u, 0};
  const std::uint8_t byte = 0;
  Md5Update(context, &byte, 1);
  EXPECT_EQ(context.count[0], 0u);
  EXPECT_EQ(context.count[1], 1u);
}

TEST(Md5Test, FinalWipesTheWholeContext) {
  Md5Context context;
  Md5Init(context);
  // These 29 bytes are less than a block, so they are still buffered when Md5Final runs.
  Md5Update(context, "some bytes left in the buffer", 29);
  Md5Digest digest;
  Md5Final(context, digest);
  EXPECT_EQ(Md5Text(digest), Md5Text(ReferenceDigest("some bytes left in the buffer", 29)));
  unsigned char raw[sizeof context];
  // Copying the raw object checks every byte of it, whatever the fields are.
  std::memcpy(raw, &context, sizeof context);
  for (unsigned char byte : raw) ASSERT_EQ(byte, 0);
}

TEST(Md5Test, TransformAdvancesTheStateByOneBlock) {
  // "abc" padded by hand into its single block: the state after it is the digest.
  std::uint8_t block[64] = {'a', 'b', 'c', 0x80};
  block[56] = 24;  // the bit count, least significant byte first
  // MD5's standard starting state. The words are little-endian in the digest, so its first bytes
  // 90 01 50 98 appear below as 0x98500190.
  std::array<std::uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  Md5Transform(state, block);
  EXPECT_EQ(state, (std::array<std::uint32_t, 4>{0x98500190, 0xb04fd23c, 0x7d3f96d6, 0x727fe128}));
}

TEST(Md5Test, TextIsThirtyTwoLowerCaseDigitsByteZeroFirst) {
  Md5Digest digest;
  for (std::size_t i = 0; i < digest.bytes.size(); ++i) {
    // i * 17 repeats the digit i, and 10 more makes the two digits differ: byte 1 is 0x11 + 0x0A =
    // 0x1B. Byte 15 goes without, since 255 + 10 would not fit in a byte.
    digest.bytes[i] = static_cast<std::uint8_t>(i * 17 + (i == 15 ? 0 : 10));
  }
  EXPECT_EQ(Md5Text(digest), "0a1b2c3d4e5f708192a3b4c5d6e7f8ff");
}

TEST(Md5Test, MatchComparesAllSixteenBytes) {
  const Md5Digest digest = Md5OfText("abc");
  EXPECT_TRUE(Md5Match(digest, digest));
  // One flipped bit in the first, a middle or the last byte must be noticed, with the arguments in
  // either order.
  for (std::size_t i : {0, 7, 15}) {
    Md5Digest other = digest;
    other.bytes[i] ^= 1;
    EXPECT_FALSE(Md5Match(digest, other)) << "byte " << i;
    EXPECT_FALSE(Md5Match(other, digest)) << "byte " << i;
  }
}

}  // namespace
}  // namespace morvane
