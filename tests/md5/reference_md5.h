#pragma once
// An independent MD5 for comparisons, used only by tests: the host's own
// cryptography library (OpenSSL's libcrypto on Linux, CNG on Windows), chosen
// by the build.
#include <morvane/md5/md5.h>

#include <cstddef>
#include <memory>
#include <string>

namespace morvane::testing {

// Incremental reference digest (for files read in chunks).
class ReferenceMd5 {
 public:
  ReferenceMd5();
  ~ReferenceMd5();
  ReferenceMd5(const ReferenceMd5&) = delete;
  ReferenceMd5& operator=(const ReferenceMd5&) = delete;

  void Update(const void* bytes, std::size_t count);
  Md5Digest Final();

 private:
  struct State;
  std::unique_ptr<State> state_;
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
