/*
 * Keeps one status code for the whole process until the next SetSearchStatus overwrites it.
 */
#include <morvane/support/platform/search_status.h>

namespace morvane {
namespace {

std::uint16_t search_status = 0;

}  // namespace

std::uint16_t SearchStatus() {
  return search_status;
}

void SetSearchStatus(std::uint16_t code) {
  search_status = code;
}

}  // namespace morvane
