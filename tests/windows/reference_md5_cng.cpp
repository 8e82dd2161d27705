// The Windows reference digest: the system's CNG (bcrypt) MD5.
#include <windows.h>
// bcrypt.h takes its types from windows.h.
#include <bcrypt.h>

#include <stdexcept>

#include "md5/reference_md5.h"

namespace morvane::testing {

// Both handles start as null, so the constructor can tell how far it got.
struct ReferenceMd5::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
};

ReferenceMd5::ReferenceMd5() : state_(std::make_unique<State>()) {
  if (BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) < 0 ||
      BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0) < 0) {
    // The destructor does not run when the constructor throws, so an opened provider is closed
    // here.
    if (state_->algorithm) BCryptCloseAlgorithmProvider(state_->algorithm, 0);
    throw std::runtime_error("CNG MD5 is not available");
  }
}

ReferenceMd5::~ReferenceMd5() {
  // The hash goes before the provider it was made from.
  BCryptDestroyHash(state_->hash);
  BCryptCloseAlgorithmProvider(state_->algorithm, 0);
}

void ReferenceMd5::Update(const void* bytes, std::size_t count) {
  // CNG takes 32-bit lengths.
  auto* data = static_cast<unsigned char*>(const_cast<void*>(bytes));
  while (count > 0) {
    // Pieces of at most 1 GiB: 2.5 GiB are hashed as 1, 1 and 0.5. A count of 0 makes no call.
    const ULONG piece = count > 0x40000000 ? 0x40000000 : static_cast<ULONG>(count);
    BCryptHashData(state_->hash, data, piece, 0);
    data += piece;
    count -= piece;
  }
}

// Call it once, after the last Update: finishing ends the hash object's use.
Md5Digest ReferenceMd5::Final() {
  Md5Digest digest;
  BCryptFinishHash(state_->hash, digest.bytes.data(), static_cast<ULONG>(digest.bytes.size()), 0);
  return digest;
}

}  // namespace morvane::testing
