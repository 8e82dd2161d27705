// MD5 of a message fed in random pieces, from any alignment, against the digest
// of one pass and against an independent implementation.
#include <morvane/md5/md5.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_check.h"

namespace {

morvane::Md5Digest ReferenceDigest(const std::vector<std::uint8_t>& message) {
  morvane::Md5Digest digest;
  unsigned int length = 0;
  EVP_Digest(message.data(), message.size(), digest.bytes.data(), &length, EVP_md5(), nullptr);
  FUZZ_CHECK(length == digest.bytes.size());
  return digest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  FuzzedDataProvider input(data, size);
  const auto alignment = input.ConsumeIntegralInRange<std::size_t>(0, 63);
  // A message longer than the input now and then: its bytes repeated.
  const auto repeats = input.ConsumeIntegralInRange<std::size_t>(1, 40);
  std::vector<std::size_t> cuts(input.ConsumeIntegralInRange<std::size_t>(0, 12));
  for (std::size_t& cut : cuts) cut = input.ConsumeIntegral<std::uint32_t>();
  const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
  std::vector<std::uint8_t> message;
  for (std::size_t i = 0; i < repeats; ++i)
    message.insert(message.end(), bytes.begin(), bytes.end());

  // The message placed at the chosen offset from a 64-byte boundary.
  std::vector<std::uint8_t> storage(message.size() + 128);
  auto* start = storage.data() + (64 - reinterpret_cast<std::uintptr_t>(storage.data()) % 64) % 64 +
                alignment;
  std::copy(message.begin(), message.end(), start);

  for (std::size_t& cut : cuts) cut = message.empty() ? 0 : cut % (message.size() + 1);
  std::sort(cuts.begin(), cuts.end());
  Md5Context context;
  Md5Init(context);
  std::size_t fed = 0;
  for (std::size_t cut : cuts) {
    Md5Update(context, start + fed, static_cast<std::uint32_t>(cut - fed));
    fed = cut;
  }
  Md5Update(context, start + fed, static_cast<std::uint32_t>(message.size() - fed));
  Md5Digest in_pieces;
  Md5Final(context, in_pieces);
  // The context is wiped.
  const Md5Context zero{};
  FUZZ_CHECK(context.state == zero.state && context.count == zero.count &&
             context.buffer == zero.buffer);

  const Md5Digest one_pass =
      Md5OfText(std::string_view(reinterpret_cast<const char*>(message.data()), message.size()));
  FUZZ_CHECK(Md5Match(in_pieces, one_pass));
  FUZZ_CHECK(in_pieces.bytes == ReferenceDigest(message).bytes);

  const std::string text = Md5Text(one_pass);
  FUZZ_CHECK(text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos);
  Md5Digest other = one_pass;
  other.bytes[message.size() % 16] ^= 1;
  FUZZ_CHECK(!Md5Match(one_pass, other) && Md5Text(other) != text);
  return 0;
}
