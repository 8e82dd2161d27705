/*
 * Implements the reference digest on OpenSSL's EVP interface, with one context per object that is
 * created on construction, fed by updates and read once at the end.
 */
#include <openssl/evp.h>

#include <stdexcept>

#include "reference_md5.h"

namespace morvane::testing {

struct ReferenceMd5::State {
  EVP_MD_CTX* context = nullptr;
};

ReferenceMd5::ReferenceMd5() : state_(std::make_unique<State>()) {
  state_->context = EVP_MD_CTX_new();
  if (state_->context == nullptr || EVP_DigestInit_ex(state_->context, EVP_md5(), nullptr) != 1) {
    // The destructor does not run when the constructor throws, so the context is freed here;
    // freeing null does nothing.
    EVP_MD_CTX_free(state_->context);
    throw std::runtime_error("OpenSSL MD5 is not available");
  }
}

ReferenceMd5::~ReferenceMd5() {
  EVP_MD_CTX_free(state_->context);
}

void ReferenceMd5::Update(const void* bytes, std::size_t count) {
  EVP_DigestUpdate(state_->context, bytes, count);
}

Md5Digest ReferenceMd5::Final() {
  Md5Digest digest;
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->context, digest.bytes.data(), &length);
  return digest;
}

}  // namespace morvane::testing
