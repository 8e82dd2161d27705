#include <morvane/md5/md5.h>
#include <morvane/support/platform/mapping.h>

#include <bit>
#include <cstddef>
#include <cstring>
#include <exception>
#include <utility>

namespace morvane {
namespace {

// The additive constants: the integer part of 2^32 * |sin(i + 1)|, i = 0..63.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation amounts: four per round, repeating.
constexpr int kRotation[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The message word a step takes: rounds 1-4 walk the words with strides 1, 5, 3, 7
// from 0, 1, 5 and 0.
constexpr int MessageIndex(int step) {
  const int round = step / 16;
  const int i = step % 16;
  constexpr int kStart[4] = {0, 1, 5, 0};
  constexpr int kStride[4] = {1, 5, 3, 7};
  return (kStart[round] + kStride[round] * i) % 16;
}

constexpr std::uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// Word k of a block, least significant byte first. memcpy lets the compiler use
// one plain (possibly unaligned) load where the host is little-endian.
inline std::uint32_t LoadWord(const std::uint8_t* block, int k) {
  const std::uint8_t* p = block + 4 * k;
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
  } else {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
  }
}

inline void StoreWord(std::uint8_t* p, std::uint32_t word) {
  p[0] = static_cast<std::uint8_t>(word);
  p[1] = static_cast<std::uint8_t>(word >> 8);
  p[2] = static_cast<std::uint8_t>(word >> 16);
  p[3] = static_cast<std::uint8_t>(word >> 24);
}

// Keeps the compiler from regrouping the additions around this point. Left free,
// some compilers add the constant after f(b, c, d), or fold G back into a form
// with three dependent operations; either lengthens the chain that runs through
// all 64 steps and that alone sets the speed.
[[gnu::always_inline]] inline void KeepGrouping(std::uint32_t& value) {
#if defined(__GNUC__)
  __asm__("" : "+r"(value));
#else
  (void)value;
#endif
}

// One step: a becomes b + ((a + f(b, c, d) + word + constant) <<< s). The roles of
// the four words turn by one each step, so v[] is indexed from the step number;
// with every step unrolled the indices are constants and v[] lives in registers.
// Terms that do not depend on b (computed by the step before) are added first, so
// that only the last operations wait for it.
template <int kStep>
[[gnu::always_inline]] inline void Step(std::uint32_t (&v)[4], const std::uint8_t* block) {
  constexpr int ia = (4 - kStep % 4) % 4;
  std::uint32_t& a = v[ia];
  const std::uint32_t b = v[(ia + 1) % 4];
  const std::uint32_t c = v[(ia + 2) % 4];
  const std::uint32_t d = v[(ia + 3) % 4];
  constexpr int kWord = MessageIndex(kStep);
  std::uint32_t sum = a + kSine[kStep] + LoadWord(block, kWord);
  KeepGrouping(sum);
  if constexpr (kStep < 16) {
    sum += d ^ (b & (c ^ d));  // F = (b and c) or (not b and d)
  } else if constexpr (kStep < 32) {
    sum += c & ~d;  // G = (b and d) or (c and not d); the two parts share no bit
    KeepGrouping(sum);
    sum += b & d;
  } else if constexpr (kStep < 48) {
    sum += b ^ (c ^ d);  // H
  } else {
    sum += c ^ (b | ~d);  // I
  }
  a = b + std::rotl(sum, kRotation[kStep / 16][kStep % 4]);
}

template <std::size_t... kSteps>
[[gnu::always_inline]] inline void AllSteps(std::uint32_t (&v)[4], const std::uint8_t* block,
                                            std::index_sequence<kSteps...>) {
  (Step<static_cast<int>(kSteps)>(v, block), ...);
}

// Runs the blocks straight from the caller's bytes (no copy), keeping the state
// in registers from one block to the next.
void TransformBlocks(std::array<std::uint32_t, 4>& state, const std::uint8_t* blocks,
                     std::size_t count) {
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; count > 0; --count, blocks += 64) {
    std::uint32_t v[4] = {a, b, c, d};
    AllSteps(v, blocks, std::make_index_sequence<64>{});
    a += v[0];
    b += v[1];
    c += v[2];
    d += v[3];
  }
  state = {a, b, c, d};
}

// Fills memory with zeros in a way the compiler may not drop as a dead store.
void Wipe(void* memory, std::size_t size) {
  volatile auto* bytes = static_cast<volatile std::uint8_t*>(memory);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

// Feeds any number of bytes through the 32-bit length of Md5Update.
void UpdateAnyLength(Md5Context& context, const std::uint8_t* bytes, std::size_t count) {
  constexpr std::size_t kLargestPiece = std::size_t{1} << 31;  // a whole number of blocks
  while (count > 0) {
    const std::size_t piece = count < kLargestPiece ? count : kLargestPiece;
    Md5Update(context, bytes, static_cast<std::uint32_t>(piece));
    bytes += piece;
    count -= piece;
  }
}

void UpdateFromView(void* context, const std::uint8_t* bytes, std::size_t count) {
  UpdateAnyLength(*static_cast<Md5Context*>(context), bytes, count);
}

}  // namespace

void Md5Init(Md5Context& context) {
  context.state = {kInitialState[0], kInitialState[1], kInitialState[2], kInitialState[3]};
  context.count = {0, 0};
  context.buffer.fill(0);
}

void Md5Update(Md5Context& context, const void* bytes, std::uint32_t length) {
  const auto* input = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t index = (context.count[0] >> 3) & 63;
  const std::uint32_t bits = length << 3;
  context.count[0] += bits;
  if (context.count[0] < bits) ++context.count[1];
  context.count[1] += length >> 29;

  std::uint32_t position = 0;
  const std::uint32_t room = 64 - index;
  if (length >= room) {
    // Complete the waiting block first; with none waiting, start on the input.
    if (index != 0) {
      std::memcpy(context.buffer.data() + index, input, room);
      TransformBlocks(context.state, context.buffer.data(), 1);
      position = room;
      index = 0;
    }
    const std::uint32_t blocks = (length - position) / 64;
    TransformBlocks(context.state, input + position, blocks);
    position += blocks * 64;
  }
  if (length > position) {
    std::memcpy(context.buffer.data() + index, input + position, length - position);
  }
}

void Md5Final(Md5Context& context, Md5Digest& digest) {
  std::uint8_t bit_count[8];
  StoreWord(bit_count, context.count[0]);
  StoreWord(bit_count + 4, context.count[1]);
  const std::uint32_t index = (context.count[0] >> 3) & 63;
  const std::uint32_t padding = index < 56 ? 56 - index : 120 - index;
  static constexpr std::uint8_t kPadding[64] = {0x80};
  Md5Update(context, kPadding, padding);
  Md5Update(context, bit_count, 8);
  for (int i = 0; i < 4; ++i) StoreWord(digest.bytes.data() + 4 * i, context.state[i]);
  Wipe(&context, sizeof context);
}

void Md5Transform(std::array<std::uint32_t, 4>& state, const std::uint8_t* block) {
  TransformBlocks(state, block, 1);
}

Md5Digest Md5OfText(std::string_view text) {
  Md5Context context;
  Md5Init(context);
  UpdateAnyLength(context, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  Md5Digest digest;
  Md5Final(context, digest);
  return digest;
}

Md5Digest Md5OfFile(std::string_view name) {
  Md5Context context;
  Md5Init(context);
  MappedFile file;  // released at the end of the scope
  if (OpenMappedFile(name, file) && MapWholeFile(file)) {
    try {
      ReadMappedView(file, UpdateFromView, &context);
    } catch (...) {
      Wipe(&context, sizeof context);
      throw;
    }
  }
  Md5Digest digest;
  Md5Final(context, digest);
  return digest;
}

std::string Md5Text(const Md5Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (std::size_t i = 0; i < digest.bytes.size(); ++i) {
    text[2 * i] = kDigits[digest.bytes[i] >> 4];
    text[2 * i + 1] = kDigits[digest.bytes[i] & 15];
  }
  return text;
}

bool Md5Match(const Md5Digest& first, const Md5Digest& second) {
  for (std::size_t i = 0; i < first.bytes.size(); ++i) {
    if (first.bytes[i] != second.bytes[i]) return false;
  }
  return true;
}

}  // namespace morvane
