#pragma once
// An independent MD5 for comparisons: OpenSSL's libcrypto, used only by tests.
#include <morvane/md5/md5.h>
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace morvane::testing {

// Incremental reference digest (for files read in chunks).
class ReferenceMd5 {
 public:
  ReferenceMd5() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr || EVP_DigestInit_ex(context_, EVP_md5(), nullptr) != 1) {
      throw std::runtime_error("OpenSSL MD5 is not available");
    }
  }
  ~ReferenceMd5() { EVP_MD_CTX_free(context_); }
  ReferenceMd5(const ReferenceMd5&) = delete;
  ReferenceMd5& operator=(const ReferenceMd5&) = delete;

  void Update(const void* bytes, std::size_t count) { EVP_DigestUpdate(context_, bytes, count); }
  Md5Digest Final() {
    Md5Digest digest;
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, digest.bytes.data(), &length);
    return digest;
  }

 private:
  EVP_MD_CTX* context_;
};

inline Md5Digest ReferenceDigest(const void* bytes, std::size_t count) {
  ReferenceMd5 reference;
  reference.Update(bytes, count);
  return reference.Final();
}

inline Md5Digest ReferenceDigest(const std::string& bytes) {
  return ReferenceDigest(bytes.data(), bytes.size());
}

}  // namespace morvane::testing
